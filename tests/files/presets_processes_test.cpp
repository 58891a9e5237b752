// SPDX-License-Identifier: MIT
// Two running copies on one folder, each in a process of its own, changing the presets and the
// expressions typed before: neither loses what the other kept.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <memory>

#include "files/presets_store.h"
#include "test_support.h"

namespace velmora::files {
namespace {

using testing::TempProgramFolder;

// One copy of the program's presets routines, answering a command at a time.
class Copy {
  public:
    explicit Copy(const QString& root) {
        process_.start(QStringLiteral(VELMORA_PRESETS_HELPER), {root});
        started_ = process_.waitForStarted(10000);
    }
    ~Copy() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) process_.kill();
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // Sends command; Answer() waits for what it said.
    void Send(const QString& command) { process_.write(command.toUtf8() + '\n'); }
    QString Answer() {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(30000)) return QStringLiteral("no answer");
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    QString Ask(const QString& command) {
        Send(command);
        return Answer();
    }
    bool Started() const { return started_; }

  private:
    QProcess process_;
    bool started_ = false;
};

class PresetsOfTwoCopiesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(a.Started() && b.Started()); }

    std::vector<Preset> Presets() const { return PresetsStore(folder).Reload().presets; }
    QStringList Typed() const { return PresetsStore(folder).ReadHistory(); }
    static Preset Numbered(const char* prefix, int i) {
        return {QString::fromLatin1(prefix) + QString::number(i), QStringLiteral("1d%1").arg(i)};
    }

    TempProgramFolder root;
    ProgramFolder folder{root.Root()};
    Copy a{root.Root()};
    Copy b{root.Root()};
};

// Each copy read the file once as it started; in turn they keep 100 presets each.
TEST_F(PresetsOfTwoCopiesTest, PresetsSavedInTurnAreAllKept) {
    std::vector<Preset> expected = ShippedPresets();
    for (int i = 1; i <= 100; ++i) {
        for (auto [copy, prefix] : {std::pair{&a, "x"}, std::pair{&b, "y"}}) {
            const Preset preset = Numbered(prefix, i);
            ASSERT_EQ(copy->Ask(QStringLiteral("save ") + preset.name + u'\t' + preset.expression),
                      QStringLiteral("ok"))
                << prefix << i;
            expected.push_back(preset);
        }
    }
    EXPECT_EQ(Presets(), expected);
}

// Both copies, each with the presets read, saving as fast as they can at the same moment keep
// every preset of either.
TEST_F(PresetsOfTwoCopiesTest, PresetsSavedAtOnceAreAllKept) {
    ASSERT_EQ(a.Ask(QStringLiteral("load")), QStringLiteral("ok"));
    ASSERT_EQ(b.Ask(QStringLiteral("load")), QStringLiteral("ok"));
    a.Send(QStringLiteral("saves x 100"));
    b.Send(QStringLiteral("saves y 100"));
    EXPECT_EQ(a.Answer(), QStringLiteral("ok"));
    EXPECT_EQ(b.Answer(), QStringLiteral("ok"));
    const std::vector<Preset> kept = Presets();
    ASSERT_EQ(kept.size(), 205u);
    // Each copy's presets stand in the order it saved them, wherever the other's fell between.
    for (const char* prefix : {"x", "y"}) {
        std::vector<Preset> own;
        for (const Preset& p : kept) {
            if (p.name.startsWith(QLatin1String(prefix))) own.push_back(p);
        }
        std::vector<Preset> expected;
        for (int i = 1; i <= 100; ++i) expected.push_back(Numbered(prefix, i));
        EXPECT_EQ(own, expected) << prefix;
    }
}

// A hand-edited file that gives names twice: the reader skips the later lines of a name. What
// one copy takes away does not come back from them for the other, and every other line stays.
TEST_F(PresetsOfTwoCopiesTest, ANameOneCopyTakesAwayStaysAwayForTheOther) {
    ASSERT_TRUE(testing::WriteBytes(PresetsFile(folder),
                                    "Alpha\t1d6\nBeta\t1d8\nalpha\t2d6\n\xff\t1d4\n"
                                    "beta\t1d10\nBETA\t\nLast\t1d20\n"));
    ASSERT_EQ(a.Ask(QStringLiteral("load")), QStringLiteral("ok"));
    ASSERT_EQ(b.Ask(QStringLiteral("load")), QStringLiteral("ok"));
    ASSERT_EQ(a.Ask(QStringLiteral("remove Alpha")), QStringLiteral("ok"));
    ASSERT_EQ(b.Ask(QStringLiteral("rename beta\tGamma")), QStringLiteral("ok"));
    EXPECT_EQ(Presets(), (std::vector<Preset>{{QStringLiteral("Gamma"), QStringLiteral("1d8")},
                                              {QStringLiteral("Last"), QStringLiteral("1d20")}}));
    EXPECT_EQ(b.Ask(QStringLiteral("remove alpha")), QStringLiteral("ok")) << "gone already";
    EXPECT_EQ(testing::ReadBytes(PresetsFile(folder)),
              QByteArray("Gamma\t1d8\n\xff\t1d4\nBETA\t\nLast\t1d20\n"));
}

// Typed in turn, the expressions of both copies are kept, newest first, up to the fifty that
// the history holds.
TEST_F(PresetsOfTwoCopiesTest, ExpressionsTypedInTurnAreAllKeptUpToTheHistorysLength) {
    QStringList expected;
    for (int i = 1; i <= 100; ++i) {
        for (auto [copy, dice] : {std::pair{&a, "1d6"}, std::pair{&b, "2d6"}}) {
            const QString typed = QStringLiteral("%1+%2").arg(QLatin1String(dice)).arg(i);
            ASSERT_EQ(copy->Ask(QStringLiteral("type ") + typed), QStringLiteral("ok"))
                << dice << i;
            expected.prepend(typed);
        }
        if (i == 25) {
            EXPECT_EQ(Typed(), expected) << "the 25 of each after 25 rounds";
        }
    }
    EXPECT_EQ(Typed(), expected.mid(0, kHistoryLength)) << "the newest 50 of the 200";
}

}  // namespace
}  // namespace velmora::files
