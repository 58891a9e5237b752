// SPDX-License-Identifier: MIT
#pragma once
// A bar chart of how often each face value came up, with the count fair dice would give.

#include <QPixmap>
#include <QWidget>

namespace velmora {
class FaceTally;
}

namespace velmora::ui {

class FairnessChart : public QWidget {
    Q_OBJECT
  public:
    // Shows tally, which must outlive the chart; call Refresh after it changes.
    explicit FairnessChart(const FaceTally& tally, QWidget* parent = nullptr);

    // Repaints and gives the accessible description the tally's text.
    void Refresh();
    QSize sizeHint() const override { return {240, 120}; }

    // Where the bar of face value v stands, for tests and hit checks; empty outside the range.
    QRectF BarRect(int face) const;
    // The height of the fair-dice line, in the chart's coordinates (-1 with nothing counted).
    qreal ExpectedY() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QRectF PlotArea() const;
    double Scale() const;  // the count at the top of the plot
    // The parts that change only with the range, the size or the look: the background, the
    // axis and the face values under it. Made once, so a new roll draws only bars and line.
    const QPixmap& Backdrop();

    const FaceTally& tally_;
    QPixmap backdrop_;
    QString backdropKey_;
};

}  // namespace velmora::ui
