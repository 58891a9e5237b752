// SPDX-License-Identifier: MIT
// The odds service: answers from a worker thread, stops what another expression replaces, never
// keeps its owner waiting, and keeps a bounded cache of the most recently used answers.

#include "ui/widgets/odds_service.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "odds_gate.h"
#include "ui/widgets/result_line.h"

namespace velmora::test {
namespace {

using ui::OddsAnswer;
using ui::OddsService;

notation::Expression Parsed(const char* text) {
    notation::ParseResult parsed = notation::Parse(text);
    EXPECT_TRUE(parsed) << text;
    return *parsed.expression;
}

bool WorkersEnd() {
    return GuiFixture::SpinUntil([] { return OddsService::RunningWorkers() == 0; }, 10000);
}

TEST(OddsService, AnswersFromAWorkerAndThenFromItsCache) {
    OddsService service;
    QSignalSpy answered(&service, &OddsService::answered);
    const notation::Expression expression = Parsed("3d6");
    EXPECT_EQ(service.Ask(expression), nullptr) << "never computed on the caller's thread";
    EXPECT_TRUE(service.Computing("3d6"));
    EXPECT_EQ(service.Ask(expression), nullptr);
    ASSERT_TRUE(answered.wait(10000));
    EXPECT_EQ(answered.count(), 1) << "asked twice, computed once";
    EXPECT_EQ(answered.front().at(0).toString(), QStringLiteral("3d6"));
    const auto odds = answered.front().at(1).value<OddsAnswer>();
    ASSERT_NE(odds, nullptr);
    EXPECT_EQ(odds->totals, notation::ComputeOdds(expression).totals);
    EXPECT_FALSE(service.Computing("3d6"));
    EXPECT_EQ(service.Ask(expression), odds) << "the same answer, from the cache";
    EXPECT_EQ(service.Known("3d6"), odds);
    EXPECT_EQ(service.Bytes(), OddsService::BytesOf("3d6", *odds));
}

TEST(OddsService, AnotherExpressionStopsTheComputationItReplaces) {
    const auto gate = std::make_shared<OddsGate>();
    {
        OddsService service(nullptr, OddsService::kBudget, gate->Compute());
        QSignalSpy answered(&service, &OddsService::answered);
        EXPECT_EQ(service.Ask(Parsed("100d6!dl50")), nullptr);
        EXPECT_EQ(service.Ask(Parsed("2d6")), nullptr);
        EXPECT_FALSE(service.Computing("100d6!dl50"));
        ASSERT_TRUE(GuiFixture::SpinUntil([&] { return gate->Stopped("100d6!dl50"); }))
            << "the replaced computation was asked to stop";
        EXPECT_FALSE(gate->Stopped("2d6"));
        gate->Open();
        ASSERT_TRUE(answered.wait(10000));
        EXPECT_EQ(answered.front().at(0).toString(), QStringLiteral("2d6"));
        EXPECT_EQ(service.Known("100d6!dl50"), nullptr) << "a stopped answer is not kept";
        EXPECT_EQ(service.Kept(), 1u);
        // Forgetting an expression stops its computation too.
        EXPECT_EQ(service.Ask(Parsed("2d6!")), nullptr);
        service.Forget("2d6!");
        EXPECT_FALSE(service.Computing("2d6!"));
    }
    EXPECT_TRUE(WorkersEnd());
}

TEST(OddsService, ItsOwnerEndsWhileAComputationRuns) {
    const auto gate = std::make_shared<OddsGate>();
    auto service = std::make_unique<OddsService>(nullptr, OddsService::kBudget, gate->Compute());
    QSignalSpy answered(service.get(), &OddsService::answered);
    service->Ask(Parsed("100d4r1!dl99"));
    ASSERT_TRUE(GuiFixture::SpinUntil([] { return OddsService::RunningWorkers() == 1; }));
    service.reset();  // would hang here if it joined the worker, whose gate is shut
    EXPECT_TRUE(GuiFixture::SpinUntil([&] { return gate->Stopped("100d4r1!dl99"); }));
    EXPECT_TRUE(WorkersEnd()) << "the stopped worker ends on its own";
    EXPECT_EQ(answered.count(), 0);
}

TEST(OddsService, CountsAWorkerFromTheMomentItIsAsked) {
    ASSERT_TRUE(WorkersEnd());
    const auto gate = std::make_shared<OddsGate>();
    {
        OddsService service(nullptr, OddsService::kBudget, gate->Compute());
        service.Ask(Parsed("3d6"));
        // No wait: a caller that waits for the workers to end must not find none before this one
        // has even begun.
        EXPECT_EQ(OddsService::RunningWorkers(), 1);
    }
    EXPECT_TRUE(WorkersEnd());
}

TEST(OddsService, AComputationThatFailsIsAnsweredAsRefused) {
    const auto gate = std::make_shared<OddsGate>();
    gate->Open();
    gate->answer = [](const notation::Expression&, notation::HeldFaces) -> notation::Odds {
        throw std::length_error("vector::_M_default_append");
    };
    {
        OddsService service(nullptr, OddsService::kBudget, gate->Compute());
        QSignalSpy answered(&service, &OddsService::answered);
        service.Ask(Parsed("2d6"));
        ASSERT_TRUE(answered.wait(10000)) << "the failure reached no one";
        const auto odds = answered.front().at(1).value<OddsAnswer>();
        ASSERT_NE(odds, nullptr);
        EXPECT_EQ(odds->status, notation::Odds::Status::TooLarge);
        EXPECT_NE(odds->refusal, notation::Odds::Refusal::None) << "a refusal without a reason";
        EXPECT_FALSE(service.Computing("2d6"));
    }
    {
        // Totals far past any table the odds could hold: refused or computed, never an end.
        OddsService service;
        QSignalSpy answered(&service, &OddsService::answered);
        service.Ask(Parsed("{1000000000000000000*1d6, -1000000000000000000*1d6}kh1"));
        ASSERT_TRUE(answered.wait(10000));
        EXPECT_NE(answered.front().at(1).value<OddsAnswer>(), nullptr);
    }
    EXPECT_TRUE(WorkersEnd());
}

TEST(OddsService, TheCoresOwnComputationStopsWhenAsked) {
    // The core works on this for about 0.4 s before it refuses it (the odds of dice like
    // 100d4r1!dl99 now answer in milliseconds, too soon to be seen running); the stop ends it.
    const char* slow = "1d100!>30dh2";
    {
        OddsService service;
        service.Ask(Parsed(slow));
        ASSERT_TRUE(GuiFixture::SpinUntil([] { return OddsService::RunningWorkers() == 1; }));
        QSignalSpy answered(&service, &OddsService::answered);
        service.Ask(Parsed("2d6"));
        ASSERT_TRUE(answered.wait(10000));
        EXPECT_EQ(answered.front().at(0).toString(), QStringLiteral("2d6"));
        EXPECT_TRUE(WorkersEnd()) << "the replaced computation ran on";
        service.Ask(Parsed(slow));
    }
    EXPECT_TRUE(WorkersEnd()) << "the computation outlived its service";
}

TEST(OddsService, KeepsTheMostRecentlyUsedAnswersWithinItsBudget) {
    // A budget that holds two answers of 2d2000 but not three.
    notation::Odds largest = notation::ComputeOdds(Parsed("2d2000"));
    largest.totals.shrink_to_fit();
    const std::size_t one = OddsService::BytesOf("2d2000", largest);
    OddsService service(nullptr, 2 * one + one / 2);
    const auto ask = [&](const char* text) {
        const notation::Expression expression = Parsed(text);
        if (service.Ask(expression) != nullptr) return true;
        return GuiFixture::SpinUntil([&] { return service.Known(text) != nullptr; }, 10000);
    };
    ASSERT_TRUE(ask("2d2000"));
    ASSERT_TRUE(ask("2d1999"));
    ASSERT_TRUE(ask("2d2000"));  // used again: now 2d1999 is the least recent
    ASSERT_TRUE(ask("2d1998"));
    EXPECT_NE(service.Known("2d2000"), nullptr);
    EXPECT_EQ(service.Known("2d1999"), nullptr);
    EXPECT_NE(service.Known("2d1998"), nullptr);
    EXPECT_LE(service.Bytes(), service.Budget());
    EXPECT_EQ(service.Kept(), 2u);

    // An answer larger than the whole budget reaches whoever waits for it, and is not kept.
    QSignalSpy answered(&service, &OddsService::answered);
    service.Ask(Parsed("2d20000"));
    ASSERT_TRUE(answered.wait(10000));
    EXPECT_FALSE(answered.front().at(1).value<OddsAnswer>()->totals.empty());
    answered.clear();  // no one shows it any more
    EXPECT_EQ(service.Known("2d20000"), nullptr);
    EXPECT_EQ(service.Kept(), 2u);

    service.Forget("2d2000");
    EXPECT_EQ(service.Known("2d2000"), nullptr);
    ASSERT_NE(service.Known("2d1998"), nullptr);
    EXPECT_EQ(service.Bytes(), OddsService::BytesOf("2d1998", *service.Known("2d1998")));
}

TEST(OddsService, AnAnswerTooLargeToKeepIsGivenAgainWhileItIsShown) {
    // A budget that holds none of the answers of 2d20: each is too large to keep.
    OddsService service(nullptr, 64);
    ui::ResultLine line(service);
    const notation::Expression expression = Parsed("2d20");
    QSignalSpy answered(&service, &OddsService::answered);
    line.ShowResult(expression, {21}, QStringLiteral("[10, 11]"));
    ASSERT_TRUE(answered.wait(10000));
    ASSERT_EQ(service.Kept(), 0u);
    const QString shown = line.OddsText();
    // The next stop of the same expression shows its odds at once, with no worker for them.
    line.ShowResult(expression, {21}, QStringLiteral("[10, 11]"));
    EXPECT_FALSE(service.Computing("2d20"));
    EXPECT_EQ(line.OddsText().toStdString(), shown.toStdString());
    EXPECT_NE(service.Known("2d20"), nullptr);
    // Once no one shows it, it is gone.
    answered.clear();
    line.ShowResult(Parsed("1d4"), {3}, QStringLiteral("[3]"));
    EXPECT_EQ(service.Known("2d20"), nullptr);
    EXPECT_TRUE(WorkersEnd());
}

// The odds of 2d6 with its first die held at a face: that face plus one die.
notation::Odds FirstDieHeld(const notation::Expression& expression, notation::HeldFaces held) {
    notation::Odds odds;
    if (held.empty() || !held[0]) return notation::ComputeOdds(expression);
    for (int face = 1; face <= 6; ++face) odds.totals.emplace_back((*held[0])[0] + face, 1.0 / 6);
    return odds;
}

TEST(OddsService, HeldDiceAreAQuestionOfTheirOwn) {
    const ui::HeldChains none(2);
    const ui::HeldChains first{notation::HeldChain{6}, std::nullopt};
    const ui::HeldChains chained{std::nullopt, notation::HeldChain{6, 6, 2}};
    EXPECT_EQ(OddsService::KeyOf("2d6!", {}), "2d6!");
    EXPECT_EQ(OddsService::KeyOf("2d6!", none), "2d6!") << "nothing locked: the plain odds";
    EXPECT_EQ(OddsService::KeyOf("2d6!", first), "2d6! held 1=6");
    EXPECT_EQ(OddsService::KeyOf("2d6!", chained), "2d6! held 2=6,6,2");

    const auto gate = std::make_shared<OddsGate>();
    gate->answer = FirstDieHeld;
    {
        OddsService service(nullptr, OddsService::kBudget, gate->Compute());
        QSignalSpy answered(&service, &OddsService::answered);
        const notation::Expression expression = Parsed("2d6");
        service.Ask(expression);
        service.Ask(expression, {notation::HeldChain{3}, std::nullopt});
        service.Ask(expression, first);  // the lock changed: the question before is stopped
        EXPECT_TRUE(service.Computing("2d6")) << "the plain odds go on";
        EXPECT_FALSE(service.Computing("2d6 held 1=3"));
        EXPECT_TRUE(service.Computing("2d6 held 1=6"));
        gate->Open();
        ASSERT_TRUE(GuiFixture::SpinUntil([&] { return answered.count() == 2; }, 10000));
        const OddsAnswer held = service.Known("2d6 held 1=6");
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->Minimum(), 7);
        EXPECT_EQ(held->Maximum(), 12);
        EXPECT_DOUBLE_EQ(held->Mean(), 9.5);
        EXPECT_EQ(service.Known("2d6")->Minimum(), 2);
        EXPECT_EQ(service.Ask(expression, first), held) << "from the cache";
        // Forgetting the expression forgets its held questions too.
        service.Forget("2d6");
        EXPECT_EQ(service.Kept(), 0u);
    }
    EXPECT_TRUE(WorkersEnd());
}

}  // namespace
}  // namespace velmora::test
