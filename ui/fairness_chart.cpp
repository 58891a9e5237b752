#include "fairness_chart.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "fairness.h"

namespace velmora::ui {

namespace {

constexpr int kMargin = 4;
constexpr QRgb kBarColour = 0x3b6fb6;
constexpr QRgb kExpectedColour = 0xd0342c;

}  // namespace

FairnessChart::FairnessChart(const FaceTally& tally, QWidget* parent)
    : QWidget(parent), tally_(tally) {
    setAccessibleName(QStringLiteral("Fairness chart"));
    Refresh();
}

void FairnessChart::Refresh() {
    setAccessibleDescription(QString::fromStdString(tally_.Text()));
    update();
}

QRectF FairnessChart::PlotArea() const {
    // Room below for the face values.
    const int labels = fontMetrics().height() + 2;
    return QRectF(kMargin, kMargin, std::max(0, width() - 2 * kMargin),
                  std::max(0, height() - 2 * kMargin - labels));
}

double FairnessChart::Scale() const {
    std::int64_t highest = 0;
    for (int v = tally_.Lo(); v <= tally_.Hi(); ++v) highest = std::max(highest, tally_.Count(v));
    // Headroom over the tallest bar and the line, so both stay inside the plot.
    return std::max(static_cast<double>(highest), tally_.Expected()) * 1.1;
}

QRectF FairnessChart::BarRect(int face) const {
    if (face < tally_.Lo() || face > tally_.Hi() || tally_.Values() == 0) return {};
    const QRectF plot = PlotArea();
    const double slot = plot.width() / tally_.Values();
    const double scale = Scale();
    const double height =
        scale > 0 ? plot.height() * static_cast<double>(tally_.Count(face)) / scale : 0;
    const double gap = std::max(1.0, slot * 0.2);
    return QRectF(plot.left() + slot * (face - tally_.Lo()) + gap / 2, plot.bottom() - height,
                  std::max(1.0, slot - gap), height);
}

qreal FairnessChart::ExpectedY() const {
    const double scale = Scale();
    if (tally_.Total() == 0 || scale <= 0) return -1;
    const QRectF plot = PlotArea();
    return plot.bottom() - plot.height() * tally_.Expected() / scale;
}

void FairnessChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRectF plot = PlotArea();
    const QColor text = palette().color(QPalette::Text);
    if (tally_.Values() == 0) {
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No face values in range"));
        return;
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    const double slot = plot.width() / tally_.Values();
    // Every value's number when they fit, otherwise every second or fifth.
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("20")) + 2;
    const int step = slot >= labelWidth ? 1 : slot * 2 >= labelWidth ? 2 : 5;
    for (int v = tally_.Lo(); v <= tally_.Hi(); ++v) {
        const QRectF bar = BarRect(v);
        painter.fillRect(bar, QColor::fromRgb(kBarColour));
        if ((v - tally_.Lo()) % step != 0) continue;
        painter.setPen(text);
        const QRectF label(plot.left() + slot * (v - tally_.Lo()), plot.bottom() + 1, slot,
                           height() - plot.bottom() - 1);
        painter.drawText(label.adjusted(-slot, 0, slot, 0), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(v));
    }
    const qreal y = ExpectedY();
    if (y >= 0) {
        QPen pen(QColor::fromRgb(kExpectedColour), 2, Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
}

}  // namespace velmora::ui
