// SPDX-License-Identifier: MIT
#include "ui/words/fairness_words.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/words/odds_words.h"

namespace velmora::ui {

namespace {

constexpr const char* kContext = "Fairness";

QString Tr(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

// A piece whose words belong together: a no-break space as glue keeps it on one line.
QString Glued(QString piece, QChar glue) {
    return piece.replace(QLatin1Char(' '), glue);
}

QString PValue(double p, QChar glue) {
    return Glued(Tr(QT_TRANSLATE_NOOP("Fairness", "カイ二乗 p = %1")).arg(p, 0, 'f', 3), glue);
}

QString TooFewRolls() {
    return Tr(QT_TRANSLATE_NOOP("Fairness", "p 値にはまだ回数が足りません"));
}

QString Separator() {
    return Tr(QT_TRANSLATE_NOOP("Fairness", "、"));
}

}  // namespace

QString PercentText(double probability) {
    const double percent = 100.0 * probability;
    // The point stays a point in every language, as in the text form.
    if (percent < 100 && percent >= 99.95)
        return Tr(QT_TRANSLATE_NOOP("Fairness", "> %1 %")).arg(QStringLiteral("99.9"));
    if (percent >= 0.1 || percent <= 0) {
        return Tr(QT_TRANSLATE_NOOP("Fairness", "%1 %"))
            .arg(QString::number(std::max(0.0, percent), 'f', 1));
    }
    // 'g' writes 1e-4 and less with an exponent and drops its zeros ("4e-05"): 'e' keeps them.
    const bool plain = percent >= 1e-4;
    return Tr(QT_TRANSLATE_NOOP("Fairness", "%1 %"))
        .arg(QString::number(percent, plain ? 'g' : 'e', plain ? 2 : 1));
}

QString BinLabel(const TotalBin& bin) {
    switch (bin.kind) {
        case TotalBin::Kind::AtMost:
            return Tr(QT_TRANSLATE_NOOP("Fairness", "≤ %1")).arg(bin.high);
        case TotalBin::Kind::AtLeast:
            return Tr(QT_TRANSLATE_NOOP("Fairness", "≥ %1")).arg(bin.low);
        case TotalBin::Kind::Totals:
            break;
    }
    if (bin.low == bin.high) return QString::number(bin.low);
    return Tr(QT_TRANSLATE_NOOP("Fairness", "%1–%2")).arg(bin.low).arg(bin.high);
}

QString BinLine(const TotalBin& bin, const notation::Odds* odds, std::int64_t rolls) {
    if (odds == nullptr || !odds->Computed()) {
        return Tr(QT_TRANSLATE_NOOP("Fairness", "%1: %2 / %3 回"))
            .arg(BinLabel(bin))
            .arg(bin.observed)
            .arg(rolls);
    }
    // The bounds of "at least" and "at most": the bin's own totals, or the edge of an end bin.
    const std::int64_t least = bin.kind == TotalBin::Kind::AtMost ? bin.high : bin.low;
    const std::int64_t most = bin.kind == TotalBin::Kind::AtLeast ? bin.low : bin.high;
    return Tr(QT_TRANSLATE_NOOP("Fairness", "%1: %2 · %3 以上: %4 · %5 以下: %6"))
        .arg(BinLabel(bin), PercentText(bin.probability), QString::number(least),
             PercentText(odds->AtLeast(least)), QString::number(most),
             PercentText(odds->AtMost(most)));
}

QString HeldLine(const notation::Odds* odds, std::int64_t atLeast) {
    if (odds == nullptr)
        return Tr(QT_TRANSLATE_NOOP("Fairness", "固定したダイスでは: 確率を計算しています…"));
    if (!odds->Computed()) {
        return Tr(QT_TRANSLATE_NOOP("Fairness", "固定したダイスでは: 正確な確率はありません (%1)"))
            .arg(OddsRefusalReason(*odds));
    }
    return Tr(QT_TRANSLATE_NOOP("Fairness", "固定したダイスでは: 平均 %1、%2 以上: %3"))
        .arg(QString::number(odds->Mean(), 'f', 2), QString::number(atLeast),
             PercentText(odds->AtLeast(atLeast)));
}

QString FaceTallyText(const FaceTally& tally, QChar glue) {
    if (tally.Verdict() == FitVerdict::NoValues) {
        return Tr(QT_TRANSLATE_NOOP("Fairness", "出目の範囲に値がありません"));
    }
    QStringList counts;
    for (int v = tally.Lo(); v <= tally.Hi(); ++v) {
        counts << Glued(Tr(QT_TRANSLATE_NOOP("Fairness", "%1: %2")).arg(v).arg(tally.Count(v)),
                        glue);
    }
    const auto faces = static_cast<int>(std::min<std::int64_t>(tally.Total(), INT32_MAX));
    QString text = counts.join(Separator()) + QLatin1Char(' ') +
                   Glued(QCoreApplication::translate("Fairness", "(%n 個)", nullptr, faces), glue);
    switch (tally.Verdict()) {
        case FitVerdict::TooFewRolls:
            return text + Separator() + TooFewRolls();
        case FitVerdict::Tested:
            return text + Separator() + PValue(tally.PValue(), glue);
        default:
            return text;
    }
}

QString TotalsFitText(const QString& source, const TotalsFit& fit, const notation::Odds& odds,
                      QChar glue) {
    const auto rolls = static_cast<int>(std::min<std::int64_t>(fit.rolls, INT32_MAX));
    const QString text = Glued(
        QCoreApplication::translate("Fairness", "%1: %n 回", nullptr, rolls).arg(source), glue);
    switch (fit.verdict) {
        case FitVerdict::Tested:
            return text + Separator() + PValue(fit.pValue, glue);
        case FitVerdict::NoOdds:
            return text + Separator() +
                   Tr(QT_TRANSLATE_NOOP("Fairness", "正確な確率はありません (%1)"))
                       .arg(OddsRefusalReason(odds));
        default:
            return text + Separator() + TooFewRolls();
    }
}

QString TotalLineText(std::int64_t total, const notation::Odds& odds, QChar glue) {
    if (!odds.Computed()) return {};
    return Glued(Tr(QT_TRANSLATE_NOOP("Fairness", "%1: %2"))
                     .arg(total)
                     .arg(PercentText(odds.Probability(total))),
                 glue) +
           Separator() + Glued(RankText(total, odds), glue);
}

QString RankText(std::int64_t total, const notation::Odds& odds) {
    return Tr(QT_TRANSLATE_NOOP("Fairness", "出目の %1 % より上"))
        .arg(100.0 * odds.AtMost(total - 1), 0, 'f', 0);
}

}  // namespace velmora::ui
