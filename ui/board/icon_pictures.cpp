// SPDX-License-Identifier: MIT
#include "ui/board/icon_pictures.h"

#include <QPainter>
#include <cmath>

#include "files/file_ops.h"

namespace velmora::ui {

// Turns icon files and source images into square pictures sized in device pixels. PrepareImage
// converts, scales and, given a valid background, flattens an image; PreparePicture passes its
// arguments through it and wraps the result in a pixmap. ReadIconPicture works apart from these
// two and fetches a decoded image through the caller's cache. A null source or a size of zero or
// less gives a null picture, so callers must be ready for one.
QImage PrepareImage(const QImage& source, int logicalPixels, qreal devicePixelRatio,
                    const QColor& background) {
    if (source.isNull() || logicalPixels <= 0) return QImage();
    const int devicePixels =
        std::max(1, static_cast<int>(std::lround(logicalPixels * devicePixelRatio)));
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.width() != devicePixels || image.height() != devicePixels) {
        // The checks for zero come before each remainder, which would otherwise divide by zero. A
        // source 32 wide at 64 device pixels leaves 0, so its pixels are simply doubled; at 48 it
        // leaves 16 and is smoothed.
        const bool wholeMultiple = image.width() > 0 && devicePixels % image.width() == 0 &&
                                   image.height() > 0 && devicePixels % image.height() == 0;
        image = image.scaled(devicePixels, devicePixels, Qt::IgnoreAspectRatio,
                             wholeMultiple ? Qt::FastTransformation : Qt::SmoothTransformation);
    }
    if (background.isValid()) {
        QImage laid(image.size(), QImage::Format_RGB32);
        laid.fill(background);
        QPainter painter(&laid);
        painter.drawImage(0, 0, image);
        painter.end();
        image = laid;
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QPixmap PreparePicture(const QImage& source, int logicalPixels, qreal devicePixelRatio,
                       const QColor& background) {
    const QImage image = PrepareImage(source, logicalPixels, devicePixelRatio, background);
    if (image.isNull()) return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

std::optional<QImage> ReadIconPicture(assets::IconFileCache& icons,
                                      const std::optional<files::NativePath>& path, int pixels) {
    if (!path) return std::nullopt;
    const QString key = files::FileKey(*path);
    if (key.isEmpty()) return std::nullopt;
    std::optional<QImage> image = icons.Best(
        key, pixels, [&] { return files::ReadSmallFile(*path, assets::kMaxIcoFileBytes); });
    if (!image || image->isNull()) return std::nullopt;
    return image;
}

}  // namespace velmora::ui
