// SPDX-License-Identifier: MIT
#pragma once
// The words of the fairness tally and of the chart of an expression's totals, in the language of
// the face in use.

#include <QString>
#include <cstdint>

#include "core/fairness.h"

namespace velmora::ui {

// A probability in per cent with one decimal, "12.3 %"; under 0.1 % with two significant digits
// ("0.0046 %", "1.0e-99 %"), and "> 99.9 %" for one short of 1 that would read as 100.0 %.
QString PercentText(double probability);

// A bin's label under the chart's axis: "12", "10–19", "≤ 3", "≥ 36".
QString BinLabel(const TotalBin& bin);

// What the chart's cursor on a bin reads, from the odds:
// "12: 12.3 % · at least 12: 55.0 % · at most 12: 57.3 %"; a bin of several totals or an end
// bin names them ("10–19: …", "≥ 36: …"). Without computed odds, the rolls that came to it:
// "12: 3 of 40 rolls".
QString BinLine(const TotalBin& bin, const notation::Odds* odds, std::int64_t rolls);

// The odds given the locked dice, for a target: "with the locked dice: mean 13.50, at least 15:
// 37.5 %"; while they are being computed (odds null) or where they are refused, it says so.
QString HeldLine(const notation::Odds* odds, std::int64_t atLeast);

// The tally's words for the window and screen readers: every count, then the p-value, for
// example "1: 3, 2: 5, 3: 4, 4: 2, 5: 6, 6: 4 (24 faces), chi-square p = 0.683", or a note in its
// place while there are too few faces. glue joins the words that belong together ("6: 4",
// "24 faces", "chi-square p = 0.683"): a no-break space keeps them on one line when wrapped.
QString FaceTallyText(const FaceTally& tally, QChar glue = QLatin1Char(' '));

// An expression's totals against its odds: "4d6kh3: 120 rolls, chi-square p = 0.683", a note in
// place of p while there are too few rolls, or why there are no odds to test against.
QString TotalsFitText(const QString& source, const TotalsFit& fit, const notation::Odds& odds,
                      QChar glue = QLatin1Char(' '));

// The chance of one total and the share of rolls below it: "14: 12.3 %, higher than 65 % of
// rolls"; empty where the odds were not computed.
QString TotalLineText(std::int64_t total, const notation::Odds& odds,
                      QChar glue = QLatin1Char(' '));
// The share of rolls below a total, as that line and the board's result say it: "higher than
// 65 % of rolls".
QString RankText(std::int64_t total, const notation::Odds& odds);

}  // namespace velmora::ui
