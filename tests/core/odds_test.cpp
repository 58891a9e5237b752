// SPDX-License-Identifier: MIT
#include "core/odds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

#include "case_names.h"
#include "core/fairness.h"
#include "core/notation.h"
#include "must_parse.h"

namespace velmora::notation {
namespace {

// What a failed assertion prints about odds that were refused.
std::string Why(const Odds& odds) {
    return "status " + std::to_string(static_cast<int>(odds.status)) + ", refusal " +
           std::to_string(static_cast<int>(odds.refusal)) + " (" + std::to_string(odds.figure) +
           " of " + std::to_string(odds.limit) + ")";
}

// ---- The whole distribution of keep, drop and success counts against enumeration

class EnumeratedTest : public ::testing::TestWithParam<std::string> {};

// Every total of a single dice term by trying every face of every die.
std::map<std::int64_t, double> Enumerate(const DiceTerm& t) {
    std::map<std::int64_t, double> totals;
    const std::int64_t faces = t.high - t.low + 1;
    std::vector<std::int64_t> dice(static_cast<std::size_t>(t.count), t.low);
    const double each = std::pow(static_cast<double>(faces), -t.count);
    for (;;) {
        std::vector<std::int64_t> sorted = dice;
        std::sort(sorted.begin(), sorted.end());
        const auto n = static_cast<std::int64_t>(sorted.size());
        std::int64_t from = 0;
        std::int64_t to = n;
        const std::int64_t k = std::min(t.keepCount, n);
        switch (t.keep) {
            case KeepRule::All:
                break;
            case KeepRule::KeepHighest:
                from = n - k;
                break;
            case KeepRule::KeepLowest:
                to = k;
                break;
            case KeepRule::DropHighest:
                to = n - k;
                break;
            case KeepRule::DropLowest:
                from = k;
                break;
        }
        std::int64_t total = 0;
        for (std::int64_t i = from; i < to; ++i) {
            const std::int64_t f = sorted[static_cast<std::size_t>(i)];
            total += t.success ? (t.success->Matches(f) ? 1 : 0) : f;
        }
        totals[total] += each;
        std::size_t i = 0;
        while (i < dice.size() && dice[i] == t.high) dice[i++] = t.low;
        if (i == dice.size()) break;
        ++dice[i];
    }
    return totals;
}

TEST_P(EnumeratedTest, EveryTotalHasItsProbability) {
    const Expression e = MustParse(GetParam());
    const Odds odds = ComputeOdds(e);
    ASSERT_EQ(odds.status, Odds::Status::Exact) << Why(odds);
    const std::map<std::int64_t, double> expected = Enumerate(e.Terms().front());
    ASSERT_EQ(odds.totals.size(), expected.size());
    for (const auto& [total, p] : odds.totals) {
        ASSERT_TRUE(expected.count(total)) << total;
        EXPECT_NEAR(p, expected.at(total), 1e-12 * p) << total;
    }
}

INSTANTIATE_TEST_SUITE_P(KeepDropSuccess, EnumeratedTest,
                         ::testing::Values("4d6kh3", "5d4kl2", "5d[-2..3]dh2", "6d3dl4",
                                           "4d6kh3>=5", "5d[0..4]kl3<2", "3d5k"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return test::TextCaseName(info.param);
                         });

// ---- Keep and drop over exploding dice against enumeration, cut where little is left

// Every pool of a single exploding term by trying every chain of every die up to `depth`
// explosions. The chains left out have `left` of the probability together, so each true
// probability lies between the enumerated one and that plus `left`. Held dice (by their place in
// the term) keep their chains, whole: of separate dice every die, of a compounded one its sum.
struct Enumerated {
    std::map<std::int64_t, double> totals;
    double left = 1;
};

using HeldChains = std::map<int, HeldChain>;

Enumerated EnumerateExploded(const DiceTerm& t, int depth, const HeldChains& held = {}) {
    struct Chain {
        std::vector<std::int64_t> rolls;
        double p;
    };
    const double each = 1.0 / static_cast<double>(t.high - t.low + 1);
    const auto explodes = [&t](std::int64_t f) {
        return t.explode != ExplodeRule::None && t.explodeAt.Matches(f);
    };
    std::vector<Chain> chains;
    std::vector<Chain> open{{{}, 1.0}};
    for (int explosions = 0; explosions <= depth; ++explosions) {
        std::vector<Chain> next;
        for (const Chain& c : open) {
            for (std::int64_t f = t.low; f <= t.high; ++f) {
                Chain longer{c.rolls, c.p * each};
                longer.rolls.push_back(f);
                (explodes(f) ? next : chains).push_back(longer);
            }
        }
        open = std::move(next);
    }
    const auto addDice = [&t](std::vector<std::int64_t>& pool,
                              const std::vector<std::int64_t>& rolls) {
        if (t.explode != ExplodeRule::Compound) {
            pool.insert(pool.end(), rolls.begin(), rolls.end());
            return;
        }
        std::int64_t sum = 0;
        for (std::int64_t r : rolls) sum += r;
        pool.push_back(sum);
    };
    Enumerated out;
    const std::size_t rolled = static_cast<std::size_t>(t.count) - held.size();
    std::vector<std::size_t> pick(rolled, 0);
    for (;;) {
        std::vector<std::int64_t> pool;
        double p = 1;
        for (std::size_t c : pick) {
            addDice(pool, chains[c].rolls);
            p *= chains[c].p;
        }
        for (const auto& [place, chain] : held) {
            if (t.explode == ExplodeRule::Compound) {
                pool.push_back(chain.front());
            } else {
                pool.insert(pool.end(), chain.begin(), chain.end());
            }
        }
        std::sort(pool.begin(), pool.end());
        const auto n = static_cast<std::int64_t>(pool.size());
        const std::int64_t k = std::min(t.keepCount, n);
        std::int64_t from = 0;
        std::int64_t to = n;
        if (t.keep == KeepRule::KeepHighest) from = n - k;
        if (t.keep == KeepRule::KeepLowest) to = k;
        if (t.keep == KeepRule::DropHighest) to = n - k;
        if (t.keep == KeepRule::DropLowest) from = k;
        std::int64_t total = 0;
        for (std::int64_t i = from; i < to; ++i) {
            const std::int64_t f = pool[static_cast<std::size_t>(i)];
            total += t.success ? (t.success->Matches(f) ? 1 : 0) : f;
        }
        out.totals[total] += p;
        out.left -= p;
        std::size_t i = 0;
        while (i < pick.size() && pick[i] + 1 == chains.size()) pick[i++] = 0;
        if (i == pick.size()) break;
        ++pick[i];
    }
    return out;
}

// The odds lie within what enumeration found and what it left out.
void ExpectWithin(const Odds& odds, const Enumerated& expected) {
    ASSERT_LT(expected.left, 1e-4);
    for (const auto& [total, p] : expected.totals) {
        EXPECT_GE(odds.Probability(total), p * (1 - 1e-12)) << total;
    }
    for (const auto& [total, p] : odds.totals) {
        const auto it = expected.totals.find(total);
        const double least = it == expected.totals.end() ? 0.0 : it->second;
        EXPECT_LE(p, least * (1 + 1e-12) + expected.left + 1e-15) << total;
    }
}

struct ExplodedCase {
    std::string expr;
    int depth;  // explosions per die to enumerate
};

void PrintTo(const ExplodedCase& c, std::ostream* os) {
    *os << c.expr;
}

class ExplodedEnumeratedTest : public ::testing::TestWithParam<ExplodedCase> {};

TEST_P(ExplodedEnumeratedTest, EveryTotalLiesWithinWhatTheCutLeftOut) {
    const Expression e = MustParse(GetParam().expr);
    const Odds odds = ComputeOdds(e);
    ASSERT_EQ(odds.status, Odds::Status::Truncated) << Why(odds);
    ExpectWithin(odds, EnumerateExploded(e.Terms().front(), GetParam().depth));
}

// Drops of a few dice, and keeps of nearly all of them, among every explosion.
INSTANTIATE_TEST_SUITE_P(KeepDrop, ExplodedEnumeratedTest,
                         ::testing::Values(ExplodedCase{"3d6!dl1", 7}, ExplodedCase{"4d6!dl1", 5},
                                           ExplodedCase{"3d4!dl1", 8}, ExplodedCase{"4d4!dl2", 8},
                                           ExplodedCase{"3d6!dh1", 7}, ExplodedCase{"3d4!dh2", 8},
                                           ExplodedCase{"3d3!dl1", 10},
                                           ExplodedCase{"3d6!=5dl1", 7},
                                           ExplodedCase{"3d6!<2dl1", 7},
                                           ExplodedCase{"4d6!dl1>=5", 5}),
                         [](const ::testing::TestParamInfo<ExplodedCase>& info) {
                             return test::TextCaseName(info.param.expr);
                         });

// Keeping ten of twenty exploding d6 by counting faces instead of dice: x explosions, negative
// binomial among twenty chains, give x sixes beside twenty dice of 1..5, and the ten highest are
// the sixes first, then the highest of the rest.
TEST(Odds, KeepingTenOfTwentyExplodingDiceMatchesCountingTheirFaces) {
    const Odds odds = ComputeOdds(MustParse("20d6!kh10"));
    ASSERT_EQ(odds.status, Odds::Status::Truncated) << Why(odds);
    EXPECT_LT(odds.missing, Odds::kTruncation);
    // The highest r of twenty dice of 1..5, by the counts of each face.
    std::vector<std::map<std::int64_t, double>> highest(11);
    std::vector<int> counts(5, 0);
    const std::function<void(int, int, double)> place = [&](int face, int rest, double p) {
        if (face == 0) {
            counts[0] = rest;
            const double all = p * std::pow(0.2, rest) / std::tgamma(rest + 1.0);
            for (int r = 0; r <= 10; ++r) {
                std::int64_t sum = 0;
                int taken = 0;
                for (int f = 4; f >= 0 && taken < r; --f) {
                    const int take = std::min(counts[static_cast<std::size_t>(f)], r - taken);
                    sum += static_cast<std::int64_t>(take) * (f + 1);
                    taken += take;
                }
                highest[static_cast<std::size_t>(r)][sum] += all * std::tgamma(21.0);
            }
            return;
        }
        for (int c = 0; c <= rest; ++c) {
            counts[static_cast<std::size_t>(face)] = c;
            place(face - 1, rest - c, p * std::pow(0.2, c) / std::tgamma(c + 1.0));
        }
    };
    place(4, 20, 1.0);
    std::map<std::int64_t, double> expected;
    for (int x = 0; x < 400; ++x) {
        const double chance =
            std::exp(std::lgamma(x + 20.0) - std::lgamma(x + 1.0) - std::lgamma(20.0) +
                     x * std::log(1.0 / 6) + 20 * std::log(5.0 / 6));
        const int sixes = std::min(x, 10);
        for (const auto& [sum, p] : highest[static_cast<std::size_t>(10 - sixes)]) {
            expected[6 * sixes + sum] += chance * p;
        }
    }
    ASSERT_EQ(odds.totals.size(), expected.size());
    for (const auto& [total, p] : expected) {
        EXPECT_NEAR(odds.Probability(total), p, 1e-12 * p + odds.missing) << total;
    }
}

// ---- Keep and drop over many exploding dice: the probabilities stay finite and sum to 1

struct FiniteCase {
    std::string expr;
    std::int64_t total;  // a total whose probability is known
    double probability;
};

void PrintTo(const FiniteCase& c, std::ostream* os) {
    *os << c.expr;
}

class FiniteTest : public ::testing::TestWithParam<FiniteCase> {};

// Pools of more than about 1,030 dice (explosions included) once met binomial coefficients
// beyond a double, inf, times powers of a chance that underflowed to 0: NaN.
TEST_P(FiniteTest, EveryProbabilityIsFiniteAndTheySumToOne) {
    const FiniteCase& c = GetParam();
    const Odds odds = ComputeOdds(MustParse(c.expr));
    ASSERT_TRUE(odds.Computed()) << Why(odds);
    double sum = odds.missing;
    for (const auto& [total, p] : odds.totals) {
        ASSERT_TRUE(std::isfinite(p)) << total;
        EXPECT_GT(p, 0) << total;
        sum += p;
    }
    EXPECT_NEAR(sum, 1, 1e-13);
    EXPECT_LT(odds.missing, Odds::kTruncation);
    EXPECT_NEAR(odds.Probability(c.total) / c.probability, 1, 1e-9) << c.total;
}

// kh1 over d2 gives 1 only when no die exploded; kl50 keeps 50 of the 100 ones every chain ends
// in. Keeping the lowest places every stopping die before the exploding face: 1d20!kl2 is 1 only
// for a first roll of 1, 2d6!kl3 is 2 only for two.
INSTANTIATE_TEST_SUITE_P(Odds, FiniteTest,
                         ::testing::Values(FiniteCase{"22d2!kh1", 1, std::pow(2.0, -22)},
                                           FiniteCase{"90d2!kh1", 1, std::pow(2.0, -90)},
                                           FiniteCase{"100d2!kh1", 1, std::pow(2.0, -100)},
                                           FiniteCase{"100d2!kl50", 50, 1},
                                           FiniteCase{"25d2!>1kh1", 1, std::pow(2.0, -25)},
                                           FiniteCase{"1d20!kl2", 1, 1.0 / 20},
                                           FiniteCase{"2d6!kl3", 2, 1.0 / 36}),
                         [](const ::testing::TestParamInfo<FiniteCase>& info) {
                             return test::TextCaseName(info.param.expr);
                         });

// ---- Seeded rolls against the odds

// Pearson's chi-square of `rolls` seeded rolls against the odds, neighbouring totals merged
// until each bin expects at least 5 (a short rest joins the last bin with the missing mass).
// A total the odds give no chance fails at once: no binning may hide it.
struct Fit {
    double pValue = 0;
    int bins = 0;
    std::int64_t impossible = 0;  // rolls of a total the odds do not list
};

Fit FitRolls(const Expression& e, const Odds& odds, int rolls, std::uint64_t seed) {
    std::map<std::int64_t, std::int64_t> seen;
    DiceRng rng(seed);
    RollResult result;
    for (int i = 0; i < rolls; ++i) {
        Roll(e, rng, result);
        ++seen[result.total];
    }
    Fit fit;
    for (const auto& [total, count] : seen) {
        if (odds.Probability(total) == 0) fit.impossible += count;
    }
    std::vector<std::pair<double, double>> bins;  // expected, observed
    double expected = 0;
    double observed = 0;
    for (const auto& [total, p] : odds.totals) {
        expected += p * rolls;
        const auto found = seen.find(total);
        observed += found == seen.end() ? 0.0 : static_cast<double>(found->second);
        if (expected >= 5) {
            bins.emplace_back(expected, observed);
            expected = observed = 0;
        }
    }
    if (bins.empty()) return fit;
    bins.back().first += expected + odds.missing * rolls;
    bins.back().second += observed;
    double chi = 0;
    for (const auto& [e, o] : bins) chi += (o - e) * (o - e) / e;
    fit.bins = static_cast<int>(bins.size());
    fit.pValue = fit.bins > 1 ? ChiSquarePValue(chi, fit.bins - 1) : 1.0;
    return fit;
}

class SeededRollsTest : public ::testing::TestWithParam<std::string> {};

// With fixed seeds the rolls are the same on every run and platform, so the bound of 1e-6 never
// flakes; a wrong keep, cap, reroll or quotient, in the roller or the odds, lands far below it.
TEST_P(SeededRollsTest, FitTheExactOdds) {
    const Expression e = MustParse(GetParam());
    const Odds odds = ComputeOdds(e);
    ASSERT_TRUE(odds.Computed()) << Why(odds);
    const Fit fit = FitRolls(e, odds, 20'000, 20260104);
    EXPECT_EQ(fit.impossible, 0);
    EXPECT_GE(fit.bins, 2);
    EXPECT_GT(fit.pValue, 1e-6) << fit.bins << " bins";
}

// Keep and drop over 17 to 100 dice (the roller sorts such pools), quotients that floor, `!!` at
// its cap, rerolls, penetration and success counts; clamps that rerolls and explosions see, and
// roll groups and functions over exploding and rerolled dice. The die of 1000 to 1100 that
// compounds on all but its lowest face reaches 100 explosions a third of the time, and each roll
// adds far more than the spread of a hundred rolls: one roll more or less at the cap moves the
// total out of where the odds put it.
INSTANTIATE_TEST_SUITE_P(Odds, SeededRollsTest,
                         ::testing::Values("20d6kh3", "17d10kl2", "30d8dh25", "100d6dl50",
                                           "100d20kh50", "25d6kh3>=5", "18d6!kh3", "20d4!!kh5",
                                           "-1d6/2", "(2d6-7)/3", "1d20/1d4",
                                           "1d[1000..1100]!!>1000", "3d6r1", "2d6r<3", "4d6r1kh3",
                                           "1d6ro1", "3d6!p", "2d4!p+1d6", "10d6>=5", "6d10!>9>=8",
                                           "1d6min3r3", "3d6min2!kh2", "{2d6!, 1d10r1}kh1",
                                           "max(1d6!, 1d8)", "4d6!min2dl1"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return test::TextCaseName(info.param);
                         });

// The 100th explosion is the last: 1d10!>2 reaches 1010 with 101 tens in a row.
TEST(Odds, ExplosionsStopAtTheirCap) {
    const Odds odds = ComputeOdds(MustParse("1d10!>2"));
    ASSERT_EQ(odds.status, Odds::Status::Exact) << Why(odds);
    EXPECT_EQ(odds.Maximum(), 1010);
    EXPECT_NEAR(odds.Probability(1010) / 1e-101, 1, 1e-9);
}

// ---- Repeats, sorts, clamps, failures, marks, roll groups, functions and comments against
// the roller over every roll

// Every roll of an expression whose dice neither reroll nor explode, each die held in turn at
// every face it can show (clamped as it counts) and the total the roller gives, so that the odds
// are checked against the roller's own keep, drop, counting and functions.
std::map<std::int64_t, double> EnumerateByHolding(const Expression& e) {
    std::vector<const DiceTerm*> termOf(static_cast<std::size_t>(e.DiceCount()));
    for (const DiceTerm& t : e.Terms()) {
        for (int i = 0; i < t.count; ++i) termOf[static_cast<std::size_t>(t.firstSlot + i)] = &t;
    }
    std::vector<std::int64_t> raw;
    double each = 1;
    for (const DiceTerm* t : termOf) {
        raw.push_back(t->low);
        each /= static_cast<double>(t->high - t->low + 1);
    }
    std::map<std::int64_t, double> totals;
    std::vector<std::optional<HeldChain>> held(raw.size());
    DiceRng rng(1);
    for (;;) {
        for (std::size_t i = 0; i < raw.size(); ++i) {
            held[i] =
                HeldChain{std::clamp(raw[i], termOf[i]->LowestCount(), termOf[i]->HighestCount())};
        }
        totals[Roll(e, rng, held).total] += each;
        std::size_t i = 0;
        while (i < raw.size() && raw[i] == termOf[i]->high) {
            raw[i] = termOf[i]->low;
            ++i;
        }
        if (i == raw.size()) break;
        ++raw[i];
    }
    return totals;
}

class NewNotationTest : public ::testing::TestWithParam<std::string> {};

TEST_P(NewNotationTest, EveryTotalHasTheChanceOfTheRollsThatGiveIt) {
    const Expression e = MustParse(GetParam());
    const Odds odds = ComputeOdds(e);
    ASSERT_EQ(odds.status, Odds::Status::Exact) << Why(odds);
    const std::map<std::int64_t, double> expected = EnumerateByHolding(e);
    ASSERT_EQ(odds.totals.size(), expected.size());
    for (const auto& [total, p] : odds.totals) {
        ASSERT_TRUE(expected.count(total)) << total;
        EXPECT_NEAR(p, expected.at(total), 1e-12 * p) << total;
    }
}

// One repetition of a repeat; sorts and critical marks, which change nothing; clamps alone and
// with keep; failures after successes, with keep; roll groups kept, dropped and counted over
// members of different dice; abs, min and max; the quotient rounded each way; a comment and
// labels.
INSTANTIATE_TEST_SUITE_P(
    Odds, NewNotationTest,
    ::testing::Values("6x2d6", "4d6sd", "1d20cs>=19cf1", "3d6min3", "4d6max4kh3", "2d8min2max7",
                      "5d6>=5f1", "4d10kh3>=8f<=2", "{2d6, 1d12}kh1", "{1d6+1, 2d4, 1d8}kl2",
                      "{2d4, 1d6, 1d8}dl1", "{2d4, 1d6}dh1", "{3d4, 2d6}>=8",
                      "{1d6, 1d6, 1d6}>=4f1", "{1d6, 2d6}>=7f<=2", "{1d4, 1d6, 2d3}kh2>=4",
                      "abs(1d6-1d8)", "min(2d6, 1d12)", "max(1d6, 1d8)+1",
                      "min(1d6, 1d8)+10*max(1d6, 1d8)", "floor(3d6/4)", "ceil(3d6/4)",
                      "round(3d6/4)", "round(-2d6/4)", "ceil(-2d6/(1d3+1))", "1d20+5 # attack",
                      "2d6[fire]+1d8[cold]"),
    [](const ::testing::TestParamInfo<std::string>& info) {
        return test::TextCaseName(info.param);
    });

// ---- Sums of totals, refusals and cancellation

TEST(Odds, ProbabilityPercentileAndTheChanceToReachATotal) {
    const Odds odds = ComputeOdds(MustParse("2d6"));
    EXPECT_DOUBLE_EQ(odds.Probability(7), 6.0 / 36);
    EXPECT_DOUBLE_EQ(odds.Probability(13), 0);
    EXPECT_DOUBLE_EQ(odds.Percentile(7), 50.0);
    EXPECT_DOUBLE_EQ(odds.Percentile(2), 100.0 / 72);
    EXPECT_DOUBLE_EQ(odds.Percentile(12), 100.0 - 100.0 / 72);
    EXPECT_DOUBLE_EQ(odds.Percentile(100), 100.0);
    struct Reach {
        std::int64_t total;
        double atLeast;
        double atMost;
    };
    for (const Reach& r : {Reach{1, 1, 0}, Reach{2, 1, 1.0 / 36}, Reach{7, 21.0 / 36, 21.0 / 36},
                           Reach{12, 1.0 / 36, 1}, Reach{13, 0, 1}}) {
        EXPECT_DOUBLE_EQ(odds.AtLeast(r.total), r.atLeast) << r.total;
        EXPECT_DOUBLE_EQ(odds.AtMost(r.total), r.atMost) << r.total;
    }
}

// A tail of a thousand totals of 1e-20 each beside one of nearly 1: summed one by one into the
// large one, every one of them is lost.
TEST(Odds, TheChanceToReachATotalKeepsATailOfTinyOnes) {
    Odds odds;
    odds.totals.emplace_back(0, 1 - 1e-17);
    for (int t = 1; t <= 1000; ++t) odds.totals.emplace_back(t, 1e-20);
    EXPECT_NEAR(odds.AtMost(1000) - odds.AtMost(0), 0, 1e-30);
    EXPECT_NEAR(odds.AtLeast(1), 1e-17, 1e-30);
    EXPECT_DOUBLE_EQ(odds.AtMost(1000), 1 - 1e-17 + 1e-17);
}

// The listed totals' sum comes out a few units of the 15th digit over 1 for 2d1000000 and
// 4d6!kh3: a chance to reach a total stays within [0, 1 - missing] all the same, and the ends of
// the totals give exactly that mass or 0.
TEST(Odds, TheChanceToReachATotalStaysAProbability) {
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    for (const char* text : {"2d1000000", "4d6!kh3", "10-2d6!", "3d6!", "20d6", "1d1"}) {
        SCOPED_TRACE(text);
        const Odds odds = ComputeOdds(MustParse(text));
        ASSERT_TRUE(odds.Computed()) << Why(odds);
        const double mass = 1 - odds.missing;
        const std::int64_t min = odds.Minimum();
        const std::int64_t max = odds.Maximum();
        for (const std::int64_t t : {kLeast, min - 1, min}) {
            EXPECT_EQ(odds.AtLeast(t) - mass, 0) << t;  // the difference shows in print
            EXPECT_EQ(odds.AtMost(t - (t == kLeast ? 0 : 1)), 0) << t;
        }
        for (const std::int64_t t : {max, max + 1, kMost}) {
            EXPECT_EQ(odds.AtMost(t) - mass, 0) << t;
            EXPECT_EQ(odds.AtLeast(t + (t == kMost ? 0 : 1)), 0) << t;
        }
        for (const std::int64_t t : {min + 1, (min + max) / 2, max - 1, max}) {
            const double atLeast = odds.AtLeast(t);
            EXPECT_GE(atLeast, 0) << t;
            EXPECT_LE(atLeast, mass) << t;
            EXPECT_LE(odds.AtMost(t - 1), mass) << t;
            EXPECT_NEAR(atLeast + odds.AtMost(t - 1), mass, 1e-15) << t;
        }
    }
    // Short of the least total by its own chance, to the last digit.
    const Odds wide = ComputeOdds(MustParse("2d1000000"));
    EXPECT_DOUBLE_EQ(wide.AtLeast(3), 1 - 1e-12);
    EXPECT_DOUBLE_EQ(wide.AtMost(1999999), 1 - 1e-12);
}

// Products list only the totals that can happen, and are limited by their number, not their
// span: 1d2*8388608 spans more values than a distribution may hold, but has two totals.
TEST(Odds, ProductsKeepOnlyTheTotalsThatCanHappen) {
    const struct {
        const char* expr;
        std::size_t totals;
        std::int64_t total;
        double probability;
    } cases[] = {
        {"2d6*10", 11, 30, 2.0 / 36},
        {"1d2*8388608", 2, 16777216, 0.5},
        {"1d10*1000000", 10, 7000000, 0.1},
        {"(1d10*1000000)+(2d6*1000000)", 20, 13000000, 35.0 / 360},
        {"1d6*1d6", 18, 12, 4.0 / 36},
    };
    for (const auto& c : cases) {
        const Odds odds = ComputeOdds(MustParse(c.expr));
        ASSERT_EQ(odds.status, Odds::Status::Exact) << c.expr << ": " << Why(odds);
        EXPECT_EQ(odds.totals.size(), c.totals) << c.expr;
        EXPECT_DOUBLE_EQ(odds.Probability(c.total), c.probability) << c.expr;
    }
}

struct RefusalCase {
    std::string expr;
    Odds::Status status;
    Odds::Refusal refusal;
    std::int64_t figure;  // kOverLimit: any figure over the limit
    std::int64_t limit;
};

constexpr std::int64_t kOverLimit = -1;

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.expr;
}

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, NamesTheReasonWithItsNumbers) {
    const RefusalCase& c = GetParam();
    const Odds odds = ComputeOdds(MustParse(c.expr));
    EXPECT_EQ(odds.status, c.status) << Why(odds);
    EXPECT_EQ(odds.refusal, c.refusal) << Why(odds);
    if (c.figure == kOverLimit) {
        EXPECT_GT(odds.figure, odds.limit);
    } else {
        EXPECT_EQ(odds.figure, c.figure);
    }
    EXPECT_EQ(odds.limit, c.limit);
    EXPECT_FALSE(odds.Computed());
    EXPECT_TRUE(odds.totals.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Odds, RefusalTest,
    ::testing::Values(RefusalCase{"4d6!pkh3", Odds::Status::Unsupported,
                                  Odds::Refusal::KeepOverPenetrating, 0, 0},
                      RefusalCase{"3d10!>2kh1", Odds::Status::Unsupported,
                                  Odds::Refusal::KeepOverEndlessChain, 8, 10},
                      RefusalCase{"1d1000000*1d9", Odds::Status::TooLarge,
                                  Odds::Refusal::TooManyTotals, 9000000, 8388608},
                      RefusalCase{"1d1000000*1d1000000", Odds::Status::TooLarge,
                                  Odds::Refusal::TooMuchWork, kOverLimit, 1000000000},
                      RefusalCase{"100d20!>=15kh300", Odds::Status::TooLarge,
                                  Odds::Refusal::TooMuchMemory, kOverLimit, 268435456},
                      // Clamped faces are convolved die by die, a hundred of 501 faces.
                      RefusalCase{"100d1000min500", Odds::Status::TooLarge,
                                  Odds::Refusal::TooMuchWork, kOverLimit, 1000000000}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) {
        return test::TextCaseName(info.param.expr);
    });

// ---- The odds given held dice against enumeration

struct HeldCase {
    std::string expr;
    int depth;  // explosions per die to enumerate
    HeldChains held;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.expr;
}

class HeldDiceTest : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldDiceTest, KeepAndDropAreDecidedAgainOverEveryDie) {
    const HeldCase& c = GetParam();
    const Expression e = MustParse(c.expr);
    const DiceTerm& t = e.Terms().front();
    std::vector<std::optional<HeldChain>> held(static_cast<std::size_t>(e.DiceCount()));
    for (const auto& [place, chain] : c.held) held[static_cast<std::size_t>(place)] = chain;
    const Odds odds = ComputeOdds(e, {.held = held});
    ASSERT_TRUE(odds.Computed()) << Why(odds);
    ExpectWithin(odds, EnumerateExploded(t, c.depth, c.held));
}

// Keep, drop and success counts over held faces; exploded held dice with their chains whole,
// among keep and drop over the others' explosions; a compounded held die; every die held.
INSTANTIATE_TEST_SUITE_P(
    Odds, HeldDiceTest,
    ::testing::Values(
        HeldCase{"4d6kh3", 0, {{0, {6}}, {1, {6}}}}, HeldCase{"5d4dl2", 0, {{0, {1}}, {3, {4}}}},
        HeldCase{"4d6kl2>=3", 0, {{1, {2}}}}, HeldCase{"5d[0..3]dh2", 0, {{2, {3}}, {4, {0}}}},
        HeldCase{"3d6!kh2", 6, {{0, {6, 6, 2}}}}, HeldCase{"3d6!dl1", 6, {{2, {6, 3}}}},
        HeldCase{"3d6!kl2", 6, {{0, {5}}}}, HeldCase{"3d6!>=5dh1", 9, {{1, {5, 1}}, {2, {3}}}},
        HeldCase{"3d6!kh2>=5", 6, {{0, {6, 6, 6, 1}}}}, HeldCase{"3d6!!kh2", 6, {{0, {9}}}},
        HeldCase{"2d6!", 8, {{0, {6, 4}}}}, HeldCase{"3d6kh2", 0, {{0, {1}}, {1, {2}}, {2, {3}}}},
        HeldCase{"2d6!>=5dh1", 0, {{0, {6, 2}}, {1, {5, 6, 1}}}}),
    [](const ::testing::TestParamInfo<HeldCase>& info) {
        return test::TextCaseName(info.param.expr);
    });

// A chain the die could not have rolled is no held die, as the roller has it.
TEST(Odds, AnImpossibleChainRollsLikeAnyDie) {
    const Expression e = MustParse("3d6!kh2");
    const Odds free = ComputeOdds(e);
    for (const HeldChain& chain : {HeldChain{7}, HeldChain{3, 4}, HeldChain{}}) {
        const std::vector<std::optional<HeldChain>> held{chain};
        const Odds odds = ComputeOdds(e, {.held = held});
        EXPECT_EQ(odds.totals, free.totals) << chain.size();
    }
}

// A stop asked for before the start: the answer says so and lists nothing, however small the
// computation. (How soon a running one stops is measured by the benchmark.)
TEST(Odds, AStopRequestedEndsTheComputation) {
    std::stop_source source;
    source.request_stop();
    for (const char* text : {"3d6", "20d6!kh10", "1d6*1d6"}) {
        const Odds odds = ComputeOdds(MustParse(text), {.stop = source.get_token()});
        EXPECT_EQ(odds.status, Odds::Status::Cancelled) << text;
        EXPECT_TRUE(odds.totals.empty()) << text;
    }
}

// Plain dice too large for direct convolution, and many of them: exact to the last total.
struct LargeCase {
    std::string expr;
    std::size_t totals;
    double mean;
    std::vector<std::pair<std::int64_t, double>> probabilities;  // each to a relative 1e-9
};

void PrintTo(const LargeCase& c, std::ostream* os) {
    *os << c.expr;
}

class LargeDiceTest : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeDiceTest, StayExactToTheirTails) {
    const LargeCase& c = GetParam();
    const Odds odds = ComputeOdds(MustParse(c.expr));
    ASSERT_EQ(odds.status, Odds::Status::Exact) << Why(odds);
    EXPECT_EQ(odds.totals.size(), c.totals);
    EXPECT_NEAR(odds.Mean(), c.mean, 1e-9 * c.mean);
    for (const auto& [total, p] : c.probabilities) {
        EXPECT_NEAR(odds.Probability(total) / p, 1.0, 1e-9) << total;
    }
}

// 2d1000000 is the triangle: n - 1 ways to make n + 1 out of two dice, for n up to a million.
// 100d20 reaches 20^-100 at its ends, far below anything a sum of rounded terms would show.
INSTANTIATE_TEST_SUITE_P(
    Odds, LargeDiceTest,
    ::testing::Values(
        LargeCase{"2d1000000+1",
                  1999999,
                  1000002,
                  {{3, 1e-12},
                   {4, 2e-12},
                   {500001, 499999e-12},
                   {1000001, 999999e-12},
                   {1500001, 500001e-12},
                   {2000000, 2e-12},
                   {2000001, 1e-12}}},
        LargeCase{
            "3d1000000", 2999998, 1500001.5, {{3, 1e-18}, {3000000, 1e-18}, {2999999, 3e-18}}},
        LargeCase{
            "100d20", 1901, 1050, {{100, std::pow(20.0, -100)}, {2000, std::pow(20.0, -100)}}}),
    [](const ::testing::TestParamInfo<LargeCase>& info) {
        return test::TextCaseName(info.param.expr);
    });

// ---- Totals near the ends of 64 bits

// Members and products whose totals reach 10^18 and beyond: the odds are answered or refused,
// rolls keep the right member, and charts of their totals take a few finite bins.
TEST(Odds, HugeTotalsNeverCrashNorHang) {
    const char* const cases[] = {
        "{1000000000000000000*1d6, -1000000000000000000*1d6}kh1",
        "{3000000000000000000*1d2, 1d6, 1d6}kh2",
        "{1000000000000000000*1d6, 1d6}kh1",
        "1d6*1000000000000000000",
        "(1d3-2)*4000000000000000000",
        "(1d3-2)*9000000000000000000",
        "-1-(-9223372036854775807-1)",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const Expression e = MustParse(text);
        const Odds odds = ComputeOdds(e);
        if (odds.Computed()) {
            double sum = odds.missing;
            for (const auto& [total, p] : odds.totals) {
                ASSERT_TRUE(std::isfinite(p)) << total;
                sum += p;
            }
            EXPECT_NEAR(sum, 1, 1e-9);
            EXPECT_GE(odds.Minimum(), e.Minimum());
            EXPECT_LE(odds.Maximum(), e.Maximum());
        } else {
            EXPECT_TRUE(odds.status == Odds::Status::TooLarge ||
                        odds.status == Odds::Status::Unsupported)
                << Why(odds);
        }
        DiceRng seeded(7);
        TotalCounts observed;
        for (int i = 0; i < 20; ++i) {
            const RollResult r = Roll(e, seeded);
            EXPECT_GE(r.total, e.Minimum());
            EXPECT_LE(r.total, e.Maximum());
            ++observed[r.total];
        }
        for (const int mostBins : {3, 40}) {
            const TotalBins bins = BinTotals(observed, &odds, mostBins);
            ASSERT_FALSE(bins.bins.empty());
            EXPECT_LE(bins.bins.size(), static_cast<std::size_t>(mostBins));
            EXPECT_EQ(bins.rolls, 20);
            for (const auto& [total, count] : observed) EXPECT_GE(bins.BinOf(total), 0) << total;
        }
    }
}

}  // namespace
}  // namespace velmora::notation
