// SPDX-License-Identifier: MIT
#include "core/odds_keep.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>

namespace velmora::notation::odds {

std::vector<double> BinomialChances(int m, double p) {
    std::vector<double> pmf(static_cast<std::size_t>(m) + 1, 0.0);
    if (!(p > 0)) {
        pmf.front() = 1;
        return pmf;
    }
    if (p >= 1) {
        pmf.back() = 1;
        return pmf;
    }
    const int mode = std::clamp(static_cast<int>(std::floor((m + 1) * p)), 0, m);
    const double odds = p / (1 - p);
    const auto at = [&pmf](int c) -> double& { return pmf[static_cast<std::size_t>(c)]; };
    at(mode) = 1;
    for (int c = mode + 1; c <= m; ++c) at(c) = at(c - 1) * odds * (m - c + 1) / c;
    for (int c = mode - 1; c >= 0; --c) at(c) = at(c + 1) / odds * (c + 1) / (m - c);
    double sum = 0;
    for (double x : pmf) sum += x;
    for (double& x : pmf) x /= sum;
    return pmf;
}

std::vector<double> NegativeBinomialChances(std::int64_t r, double t) {
    if (!(t > 0)) return {1.0};
    // P(c) = C(r + c - 1, c) t^c (1 - t)^r, most likely at (r - 1) t / (1 - t).
    const auto mode = static_cast<std::size_t>(
        std::max(0.0, std::floor(static_cast<double>(r - 1) * t / (1 - t))));
    std::vector<double> pmf(mode + 1, 0.0);
    pmf[mode] = 1;
    for (std::size_t c = mode; c-- > 0;) {
        pmf[c] = pmf[c + 1] * static_cast<double>(c + 1) / (static_cast<double>(r + c) * t);
    }
    constexpr double kLeast = std::numeric_limits<double>::min();
    for (std::size_t c = mode + 1;; ++c) {
        const double next =
            pmf[c - 1] * static_cast<double>(r + c - 1) * t / static_cast<double>(c);
        if (next < kLeast) break;
        pmf.push_back(next);
    }
    double sum = 0;
    for (double x : pmf) sum += x;
    for (double& x : pmf) x /= sum;
    return pmf;
}

std::int64_t MostAdded(int dice, double go) {
    return go > 0 ? static_cast<std::int64_t>(NegativeBinomialChances(dice, go).size()) : 1;
}

namespace {

// How the dice placed at each face split: for a stopping face, its binomial share of the
// stopping dice left; for an exploding one, the chance t that a further roll shows it rather
// than a face taken before it or a stop.
struct Shares {
    std::vector<double> share;
    std::vector<bool> explodes;
    double go = 0;  // the chance that a roll explodes
    std::int64_t wlo = 0;
    std::int64_t whi = 0;
};

Shares SharesOf(const Pool& pool) {
    Shares s;
    const std::size_t faces = pool.faces.size();
    s.share.assign(faces, 0.0);
    s.explodes.assign(faces, false);
    std::vector<double> stopsLeft(faces + 1, 0.0);
    for (std::size_t f = faces; f-- > 0;) stopsLeft[f] = stopsLeft[f + 1] + pool.faces[f].stop;
    double settled = stopsLeft[0];
    s.wlo = std::numeric_limits<std::int64_t>::max();
    s.whi = std::numeric_limits<std::int64_t>::min();
    for (std::size_t f = 0; f < faces; ++f) {
        const PoolFace& face = pool.faces[f];
        s.wlo = std::min(s.wlo, face.weight);
        s.whi = std::max(s.whi, face.weight);
        if (face.go > 0) {
            s.explodes[f] = true;
            s.share[f] = face.go / (settled + face.go);
            settled += face.go;
            s.go += face.go;
        } else if (stopsLeft[f] > 0) {
            s.share[f] = face.stop / stopsLeft[f];
        }
    }
    return s;
}

// The chances of each count at one face, for each number of dice (or of exploding dice before
// it) that a state can have, worked out once per face.
class CountChances {
  public:
    CountChances(double share, bool explodes, int dice)
        : share_(share), explodes_(explodes), dice_(dice) {}
    // Stopping faces: of m dice left. Exploding ones: with j exploding dice placed before.
    const std::vector<double>& Of(std::int64_t index) {
        auto found = byIndex_.find(index);
        if (found == byIndex_.end()) {
            found =
                byIndex_
                    .emplace(index, explodes_ ? NegativeBinomialChances(dice_ + index, share_)
                                              : BinomialChances(static_cast<int>(index), share_))
                    .first;
        }
        return found->second;
    }

  private:
    double share_;
    bool explodes_;
    int dice_;
    std::map<std::int64_t, std::vector<double>> byIndex_;
};

// One geometric run of the exploding rolls from faces[from] on: given that the faces before
// were taken, the exploding dice still to come are `r` such runs. Cut where less than `cut` is
// left; `left` is what the cut leaves out of each run.
Dist RunOf(const Pool& pool, std::size_t from, double cut, double& left, Budget& budget) {
    Dist step;
    double going = 0;
    for (std::size_t g = from; g < pool.faces.size(); ++g) {
        if (pool.faces[g].go > 0) {
            AddInto(step, Delta(pool.faces[g].weight, pool.faces[g].go), budget);
            going += pool.faces[g].go;
        }
    }
    Dist run = Delta(0, 1 - going);
    Dist term = run;
    left = going;
    while (left >= cut && !budget.Failed()) {
        term = Conv(term, step, budget);
        AddInto(run, term, budget);
        left *= going;
    }
    Trim(run);
    return run;
}

// The sums of one state: stored[i] is the chance of the placed dice's weights, less the least
// weight each, summing to lo + i. Empty while the state cannot happen.
struct Sums {
    std::int64_t lo = 0;
    std::vector<double> p;
};

// Adds chance * from, shifted by `shift`, into `to`.
void Place(Sums& to, const Sums& from, std::int64_t shift, double chance, Budget& budget) {
    if (from.p.empty() || chance == 0) return;
    const std::int64_t lo = from.lo + shift;
    const std::int64_t hi = lo + static_cast<std::int64_t>(from.p.size()) - 1;
    if (to.p.empty()) {
        to.lo = lo;
        to.p.assign(from.p.size(), 0.0);
    } else if (lo < to.lo || hi > to.lo + static_cast<std::int64_t>(to.p.size()) - 1) {
        const std::int64_t newLo = std::min(lo, to.lo);
        const std::int64_t newHi = std::max(hi, to.lo + static_cast<std::int64_t>(to.p.size()) - 1);
        std::vector<double> wide(static_cast<std::size_t>(newHi - newLo + 1), 0.0);
        std::copy(to.p.begin(), to.p.end(), wide.begin() + (to.lo - newLo));
        budget.Tick(static_cast<double>(wide.size()));
        to.lo = newLo;
        to.p = std::move(wide);
    }
    budget.Tick(static_cast<double>(from.p.size()));
    double* o = to.p.data() + (lo - to.lo);
    for (std::size_t i = 0; i < from.p.size(); ++i) o[i] += chance * from.p[i];
}

void Scale(Sums& s, double by) {
    if (by == 0) {
        s.p.clear();
        return;
    }
    for (double& x : s.p) x *= by;
}

// The states (a, b) both sides walk: a stopping and b exploding dice placed so far, taken face
// by face.
class FaceWalk {
  protected:
    FaceWalk(const Pool& pool, Budget& budget)
        : pool_(pool), shares_(SharesOf(pool)), budget_(budget) {}

    std::size_t Index(std::int64_t a, std::int64_t b) const {
        return static_cast<std::size_t>(a * columns_ + b);
    }

    // Visits each state with fewer than `limit` dice placed, held ones included, with the
    // face's count chances. The most dice of the face's own kind first, so that a state takes
    // only what the face gave the states before it, and spreads into states that have already
    // taken this face.
    template <typename Visit>
    void EachState(std::size_t f, std::int64_t limit, Visit visit) {
        const bool explodes = shares_.explodes[f];
        CountChances chances(shares_.share[f], explodes, pool_.dice);
        if (explodes) {
            for (std::int64_t b = columns_ - 1; b >= 0 && !budget_.Failed(); --b) {
                for (std::int64_t a = 0; a < rows_ && a + b + heldBefore_ < limit; ++a) {
                    visit(a, b, chances);
                }
            }
        } else {
            for (std::int64_t a = rows_ - 1; a >= 0 && !budget_.Failed(); --a) {
                for (std::int64_t b = 0; b < columns_ && a + b + heldBefore_ < limit; ++b) {
                    visit(a, b, chances);
                }
            }
        }
        heldBefore_ += pool_.faces[f].held;
    }

    const Pool& pool_;
    const Shares shares_;
    Budget& budget_;
    std::int64_t rows_ = 0;        // stopping dice placed
    std::int64_t columns_ = 0;     // exploding dice placed, up to the most a pool can have
    std::int64_t heldBefore_ = 0;  // held dice at the faces taken so far
};

// The kept side: faces taken from the first kept, states (a, b) the stopping and exploding dice
// placed so far, each with the sums of their weights. Once `keep` are placed the rest no longer
// matter, so a face's counts from what the state lacks up count as one.
class FirstKept : FaceWalk {
  public:
    FirstKept(const Pool& pool, std::int64_t keep, Budget& budget)
        : FaceWalk(pool, budget), keep_(keep) {}

    Dist Run() {
        if (keep_ <= 0 || pool_.faces.empty()) return Delta(0);
        if (!Plan()) return {};
        states_[0].p = {1.0};
        for (std::size_t f = 0; f < pool_.faces.size() && !budget_.Failed(); ++f) Take(f);
        return Finish();
    }

  private:
    std::int64_t Range() const { return shares_.whi - shares_.wlo; }

    // Sizes the table and charges its work and memory before any of it is done.
    bool Plan() {
        rows_ = std::min<std::int64_t>(pool_.dice, keep_ - 1) + 1;
        columns_ = std::min(keep_, MostAdded(pool_.dice, shares_.go));
        double cells = 0;
        double work = 0;
        for (std::int64_t a = 0; a < rows_; ++a) {
            for (std::int64_t b = 0; b < columns_ && a + b < keep_; ++b) {
                const double width = static_cast<double>((a + b) * Range() + 1);
                cells += width;
                // The spreads into the states after, and the count chances worked out for it
                // (a division each, as dear as a dozen multiply-adds).
                const bool last = a + b + 1 == keep_;
                work += width * static_cast<double>(std::min(keep_ - a - b, pool_.dice - a + 1)) +
                        (last ? 4.0 : 12.0 * (pool_.dice - a + 1));
            }
        }
        work *= static_cast<double>(pool_.faces.size());
        if (!budget_.Bytes(8 * cells) || !budget_.Totals(keep_ * Range() + 1) ||
            !budget_.Spend(work)) {
            return false;
        }
        states_.assign(static_cast<std::size_t>(rows_ * columns_), Sums{});
        done_.assign(static_cast<std::size_t>(keep_ * Range() + 1), 0.0);
        return true;
    }

    // Adds chance * state, with `more` dice of weight w placed, to the kept sums.
    void Keep(const Sums& state, std::int64_t more, std::int64_t w, double chance) {
        if (chance == 0 || state.p.empty()) return;
        double* o = done_.data() + state.lo + more * (w - shares_.wlo);
        budget_.Tick(static_cast<double>(state.p.size()));
        for (std::size_t i = 0; i < state.p.size(); ++i) o[i] += chance * state.p[i];
    }

    // A stopping face places stopping dice (rows), an exploding one exploding dice (columns).
    void Take(std::size_t f) {
        const std::int64_t w = pool_.faces[f].weight;
        const std::int64_t h = pool_.faces[f].held;
        const bool explodes = shares_.explodes[f];
        EachState(f, keep_, [&](std::int64_t a, std::int64_t b, CountChances& chances) {
            Sums& state = states_[Index(a, b)];
            if (state.p.empty() || Filled(state, keep_ - a - b - heldBefore_, h, w)) return;
            const std::int64_t rest = keep_ - a - b - heldBefore_ - h;  // still to fill
            const std::int64_t m = pool_.dice - a;
            if (!explodes && m > 0 && rest == 1) {  // whether any of those left shows this face
                const double none =
                    static_cast<double>(m) * std::log1p(-std::min(shares_.share[f], 1.0));
                Keep(state, rest + h, w, -std::expm1(none));
                Stay(state, h, w, std::exp(none));
                return;
            }
            const std::vector<double>& pmf = chances.Of(explodes ? b : m);
            Keep(state, rest + h, w, Tail(pmf, rest));
            auto last = std::min<std::int64_t>(rest - 1, static_cast<std::int64_t>(pmf.size()) - 1);
            if (explodes) last = std::min(last, columns_ - 1 - b);
            for (std::int64_t c = 1; c <= last; ++c) {
                Place(states_[explodes ? Index(a, b + c) : Index(a + c, b)], state,
                      (c + h) * (w - shares_.wlo), pmf[static_cast<std::size_t>(c)], budget_);
            }
            Stay(state, h, w, pmf[0]);
        });
    }

    // The held dice at a face fill what the state lacks: all of it goes to the kept sums.
    bool Filled(Sums& state, std::int64_t need, std::int64_t held, std::int64_t w) {
        if (held < need) return false;
        Keep(state, need, w, 1.0);
        state.p.clear();
        return true;
    }

    // What stays in the state: no die of it at the face, beside the held ones.
    void Stay(Sums& state, std::int64_t held, std::int64_t w, double chance) {
        state.lo += held * (w - shares_.wlo);
        Scale(state, chance);
    }

    // The chance of `from` or more at the face, summed from the least likely end.
    static double Tail(const std::vector<double>& pmf, std::int64_t from) {
        double rest = 0;
        for (std::size_t c = pmf.size(); c-- > static_cast<std::size_t>(from);) rest += pmf[c];
        return rest;
    }

    // The kept sums, and the pools with fewer dice than `keep`, which keep them all.
    Dist Finish() {
        if (budget_.Failed()) return {};
        Dist out{keep_ * shares_.wlo, 1, std::move(done_)};
        for (std::int64_t a = 0; a < rows_; ++a) {
            for (std::int64_t b = 0; b < columns_ && a + b < keep_; ++b) {
                const Sums& state = states_[Index(a, b)];
                if (state.p.empty()) continue;
                Dist all{state.lo + (a + b + heldBefore_) * shares_.wlo, 1, state.p};
                AddInto(out, all, budget_);
            }
        }
        Trim(out);
        return out;
    }

    const std::int64_t keep_;
    std::vector<Sums> states_;
    std::vector<double> done_;  // the sums of `keep` dice, less keep times the least weight
};

// The dropped side: faces taken from the first dropped, states (a, b) only the chances of how
// many dice of each kind were dropped. Once `drop` are placed, the dice kept are those at the
// current face beyond them and every die left: ra stopping dice, each a die of the stopping
// faces still to come, and the exploding rolls of those to come, whose sum is the rg-th power
// of one geometric run of them (rg: the dice plus the exploding dice placed so far). Each face
// adds a polynomial in both, evaluated by Horner's rule; the runs' powers wait for the end, as
// every face before the same exploding faces shares them.
class AfterDropped : FaceWalk {
    // The chances of so many dice kept at a face, from `first` of them on.
    struct Kept {
        std::int64_t first = 0;
        std::vector<double> p;
    };

  public:
    AfterDropped(const Pool& pool, std::int64_t drop, Budget& budget)
        : FaceWalk(pool, budget), drop_(drop) {}

    Dist Run() {
        if (pool_.faces.empty()) return Delta(0);
        if (!Plan()) return {};
        states_[0] = 1.0;
        for (std::size_t f = 0; f < pool_.faces.size() && !budget_.Failed(); ++f) {
            NextFace(f);
            if (shares_.explodes[f]) {
                TakeExploding(f);
            } else {
                TakeStopping(f);
            }
            Settle();
        }
        return Finish();
    }

  private:
    bool Plan() {
        if (drop_ < 1) return false;  // keeping every die is no order statistic
        rows_ = std::min<std::int64_t>(drop_, pool_.dice + 1);
        columns_ = std::clamp<std::int64_t>(drop_, 1, MostAdded(pool_.dice, shares_.go));
        const double cells = static_cast<double>(rows_) * static_cast<double>(columns_);
        const auto faces = static_cast<double>(pool_.faces.size());
        // Each face's look at the faces after it, each state's counts at each face, and each
        // face's polynomial in the stopping faces after it: Horner's rule over up to all the
        // dice, each step a sum as wide as that many of those faces.
        double horner = 0;
        std::int64_t count = 0;
        std::int64_t lo = std::numeric_limits<std::int64_t>::max();
        std::int64_t hi = std::numeric_limits<std::int64_t>::min();
        const auto dice = static_cast<double>(pool_.dice);
        for (std::size_t f = pool_.faces.size(); f-- > 0;) {
            if (count > 0) {
                const auto span = static_cast<double>(hi - lo);
                horner += static_cast<double>(count) * (dice * dice * span / 2 + dice);
            }
            if (pool_.faces[f].stop > 0) {
                ++count;
                lo = std::min(lo, pool_.faces[f].weight);
                hi = std::max(hi, pool_.faces[f].weight);
            }
        }
        if (!budget_.Bytes(8 * cells) ||
            !budget_.Spend(faces * faces / 2 + cells * faces + horner)) {
            return false;
        }
        states_.assign(static_cast<std::size_t>(rows_ * columns_), 0.0);
        return true;
    }

    // `chance` of `kept` dice of weight w kept at this face, ra stopping dice left and rg.
    void Finished(std::int64_t kept, std::int64_t ra, std::int64_t rg, std::int64_t w,
                  double chance) {
        if (chance == 0) return;
        // Without exploding faces to come, rg changes nothing.
        const std::int64_t row = goAfter_ ? rg : 0;
        auto& byRa = coef_[row];
        if (byRa.empty()) byRa.resize(static_cast<std::size_t>(pool_.dice) + 1);
        Kept& k = byRa[static_cast<std::size_t>(ra)];
        const std::int64_t at = w == 0 ? 0 : kept;
        if (k.p.empty()) k.first = at;
        if (at < k.first) {
            k.p.insert(k.p.begin(), static_cast<std::size_t>(k.first - at), 0.0);
            k.first = at;
        }
        if (static_cast<std::int64_t>(k.p.size()) <= at - k.first) {
            k.p.resize(static_cast<std::size_t>(at - k.first) + 1, 0.0);
        }
        k.p[static_cast<std::size_t>(at - k.first)] += chance;
        weight_ = w;
    }

    void TakeStopping(std::size_t f) {
        const std::int64_t w = pool_.faces[f].weight;
        const std::int64_t h = pool_.faces[f].held;
        EachState(f, drop_, [&](std::int64_t a, std::int64_t b, CountChances& chances) {
            double& p = states_[Index(a, b)];
            if (p == 0) return;
            const std::int64_t m = pool_.dice - a;
            const std::vector<double>& pmf = chances.Of(m);
            // The dice still to drop, less the held ones here: c of the rest fill them.
            const std::int64_t rest = drop_ - a - b - heldBefore_ - h;
            budget_.Tick(static_cast<double>(pmf.size()));
            for (std::int64_t c = rest > 0 ? 1 : 0; c <= m; ++c) {
                const double q = p * pmf[static_cast<std::size_t>(c)];
                if (c < rest) {
                    states_[Index(a + c, b)] += q;
                } else {
                    Finished(c - rest, m - c, pool_.dice + b, w, q);
                }
            }
            p *= rest > 0 ? pmf[0] : 0.0;
        });
    }

    void TakeExploding(std::size_t f) {
        const std::int64_t w = pool_.faces[f].weight;
        const std::int64_t h = pool_.faces[f].held;
        EachState(f, drop_, [&](std::int64_t a, std::int64_t b, CountChances& chances) {
            double& p = states_[Index(a, b)];
            if (p == 0) return;
            const std::vector<double>& pmf = chances.Of(b);
            const std::int64_t rest = drop_ - a - b - heldBefore_ - h;
            budget_.Tick(static_cast<double>(pmf.size()));
            for (std::int64_t c = rest > 0 ? 1 : 0; c < static_cast<std::int64_t>(pmf.size());
                 ++c) {
                const double q = p * pmf[static_cast<std::size_t>(c)];
                if (c < rest) {
                    if (b + c < columns_) states_[Index(a, b + c)] += q;
                } else {
                    Finished(c - rest, pool_.dice - a, pool_.dice + b + c, w, q);
                }
            }
            p *= rest > 0 ? pmf[0] : 0.0;
        });
    }

    // What the faces after f hold: the stopping dice's chances (given that they lie there) and
    // whether exploding faces are still to come.
    void NextFace(std::size_t f) {
        coef_.clear();
        std::map<std::int64_t, double> stops;
        double stopMass = 0;
        goAfter_ = false;
        heldAfter_ = 0;
        for (std::size_t g = f + 1; g < pool_.faces.size(); ++g) {
            const PoolFace& face = pool_.faces[g];
            heldAfter_ += face.held * face.weight;
            if (face.go > 0 && !goAfter_) {
                goAfter_ = true;
                goFrom_ = g;  // the runs start here: faces before it that share it share them
            }
            if (face.stop > 0) {
                stops[face.weight] += face.stop;
                stopMass += face.stop;
            }
        }
        stopsAfter_ = {};
        if (!stops.empty()) {
            stopsAfter_.lo = stops.begin()->first;
            stopsAfter_.p.assign(
                static_cast<std::size_t>(stops.rbegin()->first - stopsAfter_.lo + 1), 0.0);
            for (const auto& [weight, p] : stops) stopsAfter_.At(weight) = p / stopMass;
        }
    }

    // The kept dice at this face as a distribution: k of weight w each.
    Dist KeptHere(const Kept& k) const {
        if (weight_ == 0) {
            double sum = 0;
            for (double x : k.p) sum += x;
            return Delta(0, sum);
        }
        Dist d{k.first * weight_, weight_ > 0 ? weight_ : -weight_, k.p};
        if (weight_ < 0) {
            std::reverse(d.p.begin(), d.p.end());
            d.lo = (k.first + static_cast<std::int64_t>(k.p.size()) - 1) * weight_;
        }
        if (d.p.size() == 1) d.step = 1;
        return d;
    }

    // Evaluates this face's polynomial in the stopping dice left, row by row of rg.
    void Settle() {
        for (auto& [rg, byRa] : coef_) {
            Dist sum;
            for (std::size_t ra = byRa.size(); ra-- > 0 && !budget_.Failed();) {
                if (!sum.p.empty()) sum = Conv(sum, stopsAfter_, budget_);
                if (!byRa[ra].p.empty()) AddInto(sum, KeptHere(byRa[ra]), budget_);
            }
            sum.lo += heldAfter_;  // the held dice still to come are kept too
            AddInto(pending_[goAfter_ ? goFrom_ : kNoRuns][rg], sum, budget_);
        }
        coef_.clear();
    }

    Dist Finish() {
        Dist out;
        for (const double p : states_) {
            if (p != 0) AddInto(out, Delta(0, p), budget_);  // the whole pool was dropped
        }
        for (auto& [from, byRg] : pending_) {
            if (from == kNoRuns) {
                for (auto& [rg, d] : byRg) AddInto(out, d, budget_);
                continue;
            }
            // rg runs each leave out `left`: together less than the truncation limit.
            double left = 0;
            const auto most = static_cast<double>(std::max<std::int64_t>(1, byRg.rbegin()->first));
            const Dist run = RunOf(pool_, from, Odds::kTruncation / (4 * most), left, budget_);
            // Horner's rule from the largest rg down, then the least rg's power once.
            Dist sum;
            std::int64_t previous = byRg.rbegin()->first;
            double lost = 0;
            for (auto it = byRg.rbegin(); it != byRg.rend() && !budget_.Failed(); ++it) {
                for (; previous > it->first && !sum.p.empty(); --previous) {
                    sum = Conv(sum, run, budget_);
                }
                previous = it->first;
                lost += it->second.Mass() *
                        -std::expm1(static_cast<double>(it->first) * std::log1p(-left));
                AddInto(sum, it->second, budget_);
            }
            AddInto(out, Conv(sum, Power(run, static_cast<int>(previous), budget_), budget_),
                    budget_);
            budget_.LeaveOut(lost);
        }
        Trim(out);
        return out;
    }

    static constexpr std::size_t kNoRuns = std::numeric_limits<std::size_t>::max();

    const std::int64_t drop_;
    std::vector<double> states_;
    // This face's coefficients: by rg (0 without exploding faces to come), by ra, by the
    // number kept at the face.
    std::map<std::int64_t, std::vector<Kept>> coef_;
    std::int64_t weight_ = 0;
    Dist stopsAfter_;
    bool goAfter_ = false;
    std::int64_t heldAfter_ = 0;  // what the held dice at the faces after this one add
    std::size_t goFrom_ = 0;
    // What waits for the runs' powers: by the face the runs start at, by rg.
    std::map<std::size_t, std::map<std::int64_t, Dist>> pending_;
};

}  // namespace

Dist SumOfFirst(const Pool& pool, std::int64_t keep, Budget& budget) {
    return FirstKept(pool, keep, budget).Run();
}

Dist SumOfAll(const Pool& pool, Budget& budget) {
    std::int64_t held = 0;
    for (const PoolFace& face : pool.faces) held += face.held * face.weight;
    if (pool.dice == 0) return Delta(held);
    Dist stops;
    double stopMass = 0;
    for (const PoolFace& face : pool.faces) stopMass += face.stop;
    for (const PoolFace& face : pool.faces) {
        if (face.stop > 0) AddInto(stops, Delta(face.weight, face.stop / stopMass), budget);
    }
    Dist all = Power(stops, pool.dice, budget);
    all.lo += held;
    double left = 0;
    const Dist run = RunOf(pool, 0, Odds::kTruncation / (4 * pool.dice), left, budget);
    if (run.p.size() > 1) all = Conv(all, Power(run, pool.dice, budget), budget);
    budget.LeaveOut(-std::expm1(pool.dice * std::log1p(-left)));
    return all;
}

Dist SumAfterFirst(const Pool& pool, std::int64_t drop, Budget& budget) {
    return AfterDropped(pool, drop, budget).Run();
}

namespace {

// The members' values in the order they are taken, each with every member's chance of it and
// of it or a later one: chance[v * members + j], rest[v * members + j].
struct MemberValues {
    std::vector<std::int64_t> values;
    std::vector<double> chance;
    std::vector<double> rest;
};

MemberValues ValuesOf(const std::vector<Dist>& members, bool highest) {
    struct Chance {
        std::int64_t value;
        std::size_t member;
        double p;
    };
    std::vector<Chance> all;
    for (std::size_t j = 0; j < members.size(); ++j) {
        const Dist& d = members[j];
        const double mass = d.Mass();
        for (std::size_t i = 0; i < d.p.size(); ++i) {
            if (d.p[i] != 0) all.push_back({d.ValueAt(i), j, d.p[i] / mass});
        }
    }
    std::sort(all.begin(), all.end(), [highest](const Chance& x, const Chance& y) {
        return highest ? x.value > y.value : x.value < y.value;
    });
    const std::size_t m = members.size();
    MemberValues out;
    for (const Chance& c : all) {
        if (out.values.empty() || out.values.back() != c.value) {
            out.values.push_back(c.value);
            out.chance.resize(out.chance.size() + m, 0.0);
        }
        out.chance[out.chance.size() - m + c.member] = c.p;
    }
    out.rest = out.chance;
    if (out.values.empty()) return out;
    for (std::size_t k = out.rest.size() - m; k-- > 0;) out.rest[k] += out.rest[k + m];
    return out;
}

}  // namespace

Dist SumOfFirstMembers(const std::vector<Dist>& members, std::int64_t keep, bool highest,
                       const std::function<std::int64_t(std::int64_t)>& weight, Budget& budget) {
    const auto m = static_cast<int>(members.size());
    // Each value takes a chance and a rest for every member: refused before they are made.
    double listed = 0;
    for (const Dist& d : members) listed += static_cast<double>(NonZero(d));
    if (!budget.Totals(static_cast<std::int64_t>(listed)) ||
        !budget.Bytes(listed * (16.0 * m + 32)) || !budget.Spend(listed * (4.0 * m + 20))) {
        return {};
    }
    const MemberValues values = ValuesOf(members, highest);
    if (values.values.empty()) return {};
    std::int64_t wlo = std::numeric_limits<std::int64_t>::max();
    std::int64_t whi = std::numeric_limits<std::int64_t>::min();
    for (const std::int64_t v : values.values) {
        wlo = std::min(wlo, weight(v));
        whi = std::max(whi, weight(v));
    }
    // Members' totals may lie anywhere in 64 bits: a width or a least sum beyond them is a
    // table too large.
    std::int64_t width = 0;
    std::int64_t least = 0;
    if (__builtin_sub_overflow(whi, wlo, &width) || __builtin_mul_overflow(keep, width, &width) ||
        __builtin_add_overflow(width, 1, &width) || __builtin_mul_overflow(keep, wlo, &least)) {
        width = std::numeric_limits<std::int64_t>::max();
    }
    const double sets = std::ldexp(1.0, m);
    const auto count = static_cast<double>(values.values.size());
    if (!budget.Totals(width) || !budget.Bytes(8 * sets * static_cast<double>(width)) ||
        !budget.Spend(count * m * sets * static_cast<double>(width))) {
        return {};
    }
    std::vector<Sums> states(static_cast<std::size_t>(1) << m);
    states[0].p = {1.0};
    std::vector<double> done(static_cast<std::size_t>(width), 0.0);
    for (std::size_t v = 0; v < values.values.size() && !budget.Failed(); ++v) {
        const std::int64_t w = weight(values.values[v]) - wlo;
        for (int j = 0; j < m; ++j) {
            const std::size_t at = v * static_cast<std::size_t>(m) + static_cast<std::size_t>(j);
            const double rest = values.rest[at];
            const double lands = rest > 0 ? values.chance[at] / rest : 0;
            if (lands == 0) continue;
            for (std::size_t set = states.size(); set-- > 0;) {
                Sums& state = states[set];
                if (state.p.empty() || (set >> j & 1) != 0) continue;
                const std::size_t with = set | std::size_t{1} << j;
                if (std::popcount(with) == keep) {
                    budget.Tick(static_cast<double>(state.p.size()));
                    double* o = done.data() + state.lo + w;
                    for (std::size_t i = 0; i < state.p.size(); ++i) o[i] += lands * state.p[i];
                } else {
                    Place(states[with], state, w, lands, budget);
                }
                Scale(state, 1 - lands);
            }
        }
    }
    // The members' own truncated tails stay out, as the missing mass has them.
    double mass = 1;
    for (const Dist& d : members) mass *= d.Mass();
    for (double& x : done) x *= mass;
    Dist out{least, 1, std::move(done)};
    Trim(out);
    return out;
}

}  // namespace velmora::notation::odds
