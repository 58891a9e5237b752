// SPDX-License-Identifier: MIT
#pragma once
// Pictures for the screen: reading a face's icon file and making a picture at a box's size.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <optional>

#include "assets/ico_file.h"
#include "files/program_folder.h"

namespace velmora::ui {

// The picture of the icon file path that suits a picture pixels wide, decoded once per file
// while icons lives; empty for no path, a file that cannot be read or is not an icon.
std::optional<QImage> ReadIconPicture(assets::IconFileCache& icons,
                                      const std::optional<files::NativePath>& path, int pixels);

// Makes a pixmap of side logicalPixels at the given device pixel ratio from a source picture;
// whole multiples are scaled without smoothing so pixel art stays sharp. With a background the
// picture is laid on it once here, so it can be painted opaque, without blending.
QPixmap PreparePicture(const QImage& source, int logicalPixels, qreal devicePixelRatio,
                       const QColor& background = QColor());

// The same as an image, for the board, which also keeps the pixels to compare faces.
QImage PrepareImage(const QImage& source, int logicalPixels, qreal devicePixelRatio,
                    const QColor& background = QColor());

}  // namespace velmora::ui
