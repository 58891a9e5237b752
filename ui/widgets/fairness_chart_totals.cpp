// SPDX-License-Identifier: MIT
// The chart of an expression's totals: bars of the rolls over an axis of the totals that hold
// nearly all of the odds, the odds' expected counts as a line, a scale for the counts, labelled
// ticks under the axis, and a cursor that reads a bin's odds.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/widgets/fairness_chart.h"
#include "ui/words/fairness_words.h"

namespace velmora::ui {

namespace {

constexpr int kMargin = 4;
constexpr int kLeastBarWidth = 4;  // pixels a bin takes at the least
constexpr int kMostBins = 240;
constexpr int kLabelGap = 6;  // pixels between two labels under the axis

}  // namespace

void FairnessChart::ShowTotals(const QString& source, const TotalCounts& observed, OddsAnswer odds,
                               const QString& text, std::optional<std::int64_t> last,
                               HeldOdds held) {
    std::optional<std::int64_t> chosen;
    if (totals_ && totals_->source == source) chosen = totals_->chosen;
    Totals t;
    t.source = source;
    t.observed = observed;
    t.odds = std::move(odds);
    t.last = last;
    t.chosen = chosen;
    t.held = std::move(held);
    totals_ = std::move(t);
    BinTotalsToWidth();
    setMouseTracking(true);
    setAccessibleDescription(text);
    update();
}

QRectF FairnessChart::TotalsPlot() const {
    // Room on the left for the counts' scale (no count exceeds the rolls), below for the totals,
    // and above for half a line, where the top count's label reaches.
    const QFontMetrics metrics = fontMetrics();
    const std::int64_t rolls = totals_ ? std::max<std::int64_t>(totals_->bins.rolls, 10) : 10;
    const int left = kMargin + metrics.horizontalAdvance(QString::number(rolls)) + kLabelGap;
    const int top = kMargin + metrics.height() / 2;
    const int bottom = kMargin + metrics.height() + 2;
    return QRectF(left, top, std::max(0, width() - left - kMargin),
                  std::max(0, height() - top - bottom));
}

void FairnessChart::BinTotalsToWidth() {
    Totals& t = *totals_;
    std::int64_t rolls = 0;
    for (const auto& [total, count] : t.observed) rolls += count;
    t.bins.rolls = rolls;  // for the plot's margin, before the bins are made
    const QRectF plot = TotalsPlot();
    const int most = std::clamp(static_cast<int>(plot.width()) / kLeastBarWidth, 3, kMostBins);
    t.bins = BinTotals(t.observed, t.HasOdds() ? t.odds.get() : nullptr, most);
    t.heldProbability.clear();
    if (t.HasHeld()) {
        t.heldProbability.assign(t.bins.bins.size(), 0.0);
        for (const auto& [total, p] : t.held.odds->totals) {
            const int bin = t.bins.BinOf(total);
            if (bin >= 0) t.heldProbability[static_cast<std::size_t>(bin)] += p;
        }
    }
    double highest = 0;
    for (const double p : t.heldProbability) {
        highest = std::max(highest, p * static_cast<double>(rolls));
    }
    std::size_t mode = 0;
    for (std::size_t i = 0; i < t.bins.bins.size(); ++i) {
        const TotalBin& bin = t.bins.bins[i];
        highest = std::max({highest, static_cast<double>(bin.observed),
                            bin.probability * static_cast<double>(rolls)});
        if (bin.probability > t.bins.bins[mode].probability) mode = i;
    }
    // A tick every line and a bit of the plot's height at the least, each a round count.
    const int lines = std::max(1, static_cast<int>(plot.height() / (fontMetrics().height() * 1.2)));
    t.countStep = RoundStep(highest * 1.05 / lines);
    t.top = std::max(1.0, std::ceil(highest * 1.05 / static_cast<double>(t.countStep))) *
            static_cast<double>(t.countStep);
    const std::optional<std::int64_t> at = t.chosen ? t.chosen : t.last;
    t.cursor = at ? t.bins.BinOf(*at) : -1;
    if (t.cursor < 0 && !t.bins.bins.empty()) t.cursor = static_cast<int>(mode);
}

double FairnessChart::TotalSlotWidth() const {
    const std::size_t bins = totals_ ? totals_->bins.bins.size() : 0;
    return TotalsPlot().width() / static_cast<double>(std::max<std::size_t>(1, bins));
}

QRectF FairnessChart::SlotRect(int bin) const {
    const QRectF plot = TotalsPlot();
    const double slot = TotalSlotWidth();
    return QRectF(plot.left() + slot * bin, plot.top(), slot, plot.height());
}

int FairnessChart::SlotAt(qreal x) const {
    if (!totals_ || totals_->bins.bins.empty()) return -1;
    const int bins = static_cast<int>(totals_->bins.bins.size());
    const int slot = static_cast<int>(std::floor((x - TotalsPlot().left()) / TotalSlotWidth()));
    return std::clamp(slot, 0, bins - 1);
}

QRectF FairnessChart::TotalBarRect(std::int64_t total) const {
    if (!totals_) return {};
    const int bin = totals_->bins.BinOf(total);
    if (bin < 0) return {};
    const QRectF slot = SlotRect(bin);
    const double count =
        static_cast<double>(totals_->bins.bins[static_cast<std::size_t>(bin)].observed);
    const double height = slot.height() * count / totals_->top;
    const double gap = slot.width() >= 4 ? std::max(1.0, slot.width() * 0.2) : 0;
    return QRectF(slot.left() + gap / 2, slot.bottom() - height, std::max(1.0, slot.width() - gap),
                  height);
}

qreal FairnessChart::TotalHeldY(std::int64_t total) const {
    if (!totals_ || totals_->heldProbability.empty()) return -1;
    const int bin = totals_->bins.BinOf(total);
    if (bin < 0) return -1;
    const QRectF plot = TotalsPlot();
    const double expected = totals_->heldProbability[static_cast<std::size_t>(bin)] *
                            static_cast<double>(totals_->bins.rolls);
    return plot.bottom() - plot.height() * expected / totals_->top;
}

qreal FairnessChart::TotalExpectedY(std::int64_t total) const {
    if (!totals_ || !totals_->HasOdds()) return -1;
    const int bin = totals_->bins.BinOf(total);
    if (bin < 0) return -1;
    const QRectF plot = TotalsPlot();
    const double expected = totals_->bins.bins[static_cast<std::size_t>(bin)].probability *
                            static_cast<double>(totals_->bins.rolls);
    return plot.bottom() - plot.height() * expected / totals_->top;
}

QString FairnessChart::CursorLine() const {
    if (!totals_ || totals_->cursor < 0) return {};
    const Totals& t = *totals_;
    const TotalBin& bin = t.bins.bins[static_cast<std::size_t>(t.cursor)];
    QString line = BinLine(bin, t.HasOdds() ? t.odds.get() : nullptr, t.bins.rolls);
    if (t.held.asked) {
        const std::int64_t target = bin.kind == TotalBin::Kind::AtMost ? bin.high : bin.low;
        line += QLatin1Char('\n') + HeldLine(t.held.odds.get(), target);
    }
    return line;
}

std::vector<std::int64_t> FairnessChart::CountTicks() const {
    std::vector<std::int64_t> ticks;
    if (!totals_) return ticks;
    for (std::int64_t count = 0; static_cast<double>(count) <= totals_->top;
         count += totals_->countStep) {
        ticks.push_back(count);
    }
    return ticks;
}

std::vector<FairnessChart::Tick> FairnessChart::TotalTicks() const {
    std::vector<Tick> ticks;
    if (!totals_ || totals_->bins.bins.empty()) return ticks;
    const TotalBins& bins = totals_->bins;
    const QFontMetrics metrics = fontMetrics();
    std::vector<std::pair<qreal, qreal>> taken;  // the spans of the labels placed
    const auto place = [&](const QString& label, qreal x, bool inside) {
        const qreal half = metrics.horizontalAdvance(label) / 2.0;
        // An end bin's label moves in from the edge; a round total's would then stand off it.
        if (inside) x = std::clamp<qreal>(x, half + 1, std::max(half + 1, width() - half - 1));
        if (x - half < 0 || x + half > width()) return;
        for (const auto& [left, right] : taken) {
            if (x + half + kLabelGap > left && x - half - kLabelGap < right) return;
        }
        taken.emplace_back(x - half, x + half);
        ticks.push_back({label, x});
    };
    // The end bins first: they say where the axis was cut.
    for (const std::size_t i : {std::size_t{0}, bins.bins.size() - 1}) {
        if (bins.bins[i].kind != TotalBin::Kind::Totals) {
            place(BinLabel(bins.bins[i]), SlotRect(static_cast<int>(i)).center().x(), true);
        }
    }
    // Then round totals, as far apart as their widest label needs.
    const double perTotal = TotalSlotWidth() / static_cast<double>(bins.width);
    const int widest = std::max(metrics.horizontalAdvance(QString::number(bins.bins.front().low)),
                                metrics.horizontalAdvance(QString::number(bins.bins.back().high)));
    std::int64_t step = RoundStep((widest + kLabelGap) / std::max(perTotal, 1e-9));
    // Steps past 2^53 are not exact as doubles, and the last one may not be a multiple of the
    // bins' width: then every bin's round start is offered, as many as have room.
    while (step % bins.width != 0 && step != std::numeric_limits<std::int64_t>::max()) {
        step = RoundStepAbove(step);
    }
    if (step % bins.width != 0) step = bins.width;
    const std::size_t lowEnd = bins.bins.front().kind == TotalBin::Kind::AtMost ? 1 : 0;
    for (std::size_t i = lowEnd; i < bins.bins.size(); ++i) {
        const TotalBin& bin = bins.bins[i];
        if (bin.kind != TotalBin::Kind::Totals) continue;
        // Where the bin begins as its width rounds it; the first may begin later, at the least
        // total, and then has no round label.
        const std::int64_t begins =
            bins.origin + static_cast<std::int64_t>(i - lowEnd) * bins.width;
        if (begins % step != 0 || begins < bin.low) continue;
        // A bin of one total is labelled under its bar, a wider one where it begins.
        const QRectF slot = SlotRect(static_cast<int>(i));
        place(QString::number(begins), bins.width == 1 ? slot.center().x() : slot.left(), false);
    }
    std::sort(ticks.begin(), ticks.end(), [](const Tick& a, const Tick& b) { return a.x < b.x; });
    return ticks;
}

void FairnessChart::PaintCountScale(QPainter& painter, const QRectF& plot) {
    const QFontMetrics metrics = fontMetrics();
    for (const std::int64_t count : CountTicks()) {
        const qreal y = plot.bottom() - plot.height() * static_cast<double>(count) / totals_->top;
        if (count > 0) {
            painter.setPen(palette().color(QPalette::Midlight));
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        painter.setPen(palette().color(QPalette::Text));
        const QRectF label(kMargin, y - metrics.height() / 2.0, plot.left() - kMargin - 3,
                           metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(count));
    }
}

void FairnessChart::PaintTotalTicks(QPainter& painter, const QRectF& plot) {
    const QFontMetrics metrics = fontMetrics();
    painter.setPen(palette().color(QPalette::Text));
    for (const Tick& tick : TotalTicks()) {
        painter.drawLine(QPointF(tick.x, plot.bottom()), QPointF(tick.x, plot.bottom() + 2));
        const qreal half = metrics.horizontalAdvance(tick.label) / 2.0;
        painter.drawText(
            QRectF(tick.x - half - 1, plot.bottom() + 2, 2 * half + 2, metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, tick.label);
    }
}

void FairnessChart::PaintOddsLine(QPainter& painter, const QRectF& plot,
                                  const std::vector<double>& bins, QRgb colour,
                                  Qt::PenStyle style) {
    const Totals& t = *totals_;
    if (bins.empty() || t.bins.rolls == 0) return;
    // The count each bin would have, one point a bin, joined.
    QPolygonF points;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const double expected = bins[i] * static_cast<double>(t.bins.rolls);
        points << QPointF(SlotRect(static_cast<int>(i)).center().x(),
                          plot.bottom() - plot.height() * expected / t.top);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgb(colour), 2, style));
    painter.drawPolyline(points);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void FairnessChart::PaintTotals(QPainter& painter) {
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRectF plot = TotalsPlot();
    const Totals& t = *totals_;
    if (t.cursor >= 0) {
        QColor band = palette().color(QPalette::Highlight);
        band.setAlpha(hasFocus() ? 70 : 35);
        painter.fillRect(SlotRect(t.cursor), band);
    }
    PaintCountScale(painter, plot);
    for (std::size_t i = 0; i < t.bins.bins.size(); ++i) {
        if (t.bins.bins[i].observed > 0) {
            painter.fillRect(TotalBarRect(t.bins.bins[i].low), QColor::fromRgb(kBarColour));
        }
    }
    if (t.HasOdds()) {
        std::vector<double> odds(t.bins.bins.size());
        for (std::size_t i = 0; i < odds.size(); ++i) odds[i] = t.bins.bins[i].probability;
        PaintOddsLine(painter, plot, odds, kOddsColour, Qt::SolidLine);
    }
    PaintOddsLine(painter, plot, t.heldProbability, kHeldColour, Qt::DashLine);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    PaintTotalTicks(painter, plot);
}

void FairnessChart::MoveCursorTo(int bin, bool always) {
    if (!totals_ || totals_->bins.bins.empty()) return;
    Totals& t = *totals_;
    bin = std::clamp(bin, 0, static_cast<int>(t.bins.bins.size()) - 1);
    // A key at the end says again where the cursor stands; the mouse only where it moved.
    if (bin == t.cursor && !always && accessibleDescription() == CursorLine()) return;
    t.cursor = bin;
    const TotalBin& chosen = t.bins.bins[static_cast<std::size_t>(bin)];
    t.chosen = chosen.kind == TotalBin::Kind::AtMost ? chosen.high : chosen.low;
    const QString line = CursorLine();
    setAccessibleDescription(line);
    update();
    emit cursorMoved(line);
}

void FairnessChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!totals_) return;
    // Another width bins the totals anew: the cursor's bin may now cover other totals.
    const QString before = CursorLine();
    const bool described = accessibleDescription() == before;
    BinTotalsToWidth();
    const QString line = CursorLine();
    if (line == before) return;
    if (described) setAccessibleDescription(line);
    emit cursorLineChanged(line);
}

void FairnessChart::keyPressEvent(QKeyEvent* event) {
    if (!totals_ || totals_->bins.bins.empty() || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int last = static_cast<int>(totals_->bins.bins.size()) - 1;
    const int cursor = totals_->cursor;
    switch (event->key()) {
        case Qt::Key_Left:
            MoveCursorTo(cursor < 0 ? last : cursor - 1, true);
            break;
        case Qt::Key_Right:
            MoveCursorTo(cursor < 0 ? 0 : cursor + 1, true);
            break;
        case Qt::Key_Home:
            MoveCursorTo(0, true);
            break;
        case Qt::Key_End:
            MoveCursorTo(last, true);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void FairnessChart::mousePressEvent(QMouseEvent* event) {
    if (!totals_) {
        QWidget::mousePressEvent(event);
        return;
    }
    MoveCursorTo(SlotAt(event->position().x()), false);
}

void FairnessChart::mouseMoveEvent(QMouseEvent* event) {
    if (!totals_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    MoveCursorTo(SlotAt(event->position().x()), false);
}

}  // namespace velmora::ui
