// SPDX-License-Identifier: MIT
#pragma once
// An image box: shows one picture, stretched to its own size or at the picture's size.

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "assets/ico_file.h"
#include "files/program_folder.h"

namespace velmora::ui {

class ImageBox : public QWidget {
    Q_OBJECT
  public:
    explicit ImageBox(QWidget* parent = nullptr);

    // The picture is shared, not copied. A pixmap made for this box's size at the screen's
    // device pixel ratio is drawn pixel for pixel.
    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return picture_; }
    void Clear() { SetPicture(QPixmap()); }
    void SetStretch(bool stretch);
    bool Stretch() const { return stretch_; }
    // The face value shown, for assistive technology (-1 when none).
    void SetFaceValue(int face) { face_ = face; }
    int FaceValue() const { return face_; }
    // A locked die carries a mark over its picture: a coloured frame and a small padlock.
    void SetLocked(bool locked);
    bool Locked() const { return locked_; }

  signals:
    void Clicked();
    void DoubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void UpdateOpaque();
    void PaintPicture(QPainter& painter);

    QPixmap picture_;
    bool stretch_ = false;
    int face_ = -1;
    bool locked_ = false;
};

// The lock mark's colour, drawn over the picture by PaintLockMark.
inline constexpr QRgb kLockMarkColour = 0x0a5bd6;

// Draws the lock mark in box: a frame a sixteenth of the side wide (2 pixels at least) and, in
// the top right corner, a padlock on a badge of a quarter of the side (7 pixels at least).
void PaintLockMark(QPainter& painter, const QRectF& box);

// Makes a pixmap of side logicalPixels at the given device pixel ratio from a source picture;
// whole multiples are scaled without smoothing so pixel art stays sharp. With a background the
// picture is laid on it once here, so the box can paint it opaque, without blending.
// The picture of the icon file path that suits a picture pixels wide, decoded once per file
// while icons lives; empty for no path, a file that cannot be read or is not an icon.
std::optional<QImage> ReadIconPicture(assets::IconFileCache& icons,
                                      const std::optional<files::NativePath>& path, int pixels);

QPixmap PreparePicture(const QImage& source, int logicalPixels, qreal devicePixelRatio,
                       const QColor& background = QColor());

}  // namespace velmora::ui
