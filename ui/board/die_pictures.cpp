// SPDX-License-Identifier: MIT
#include "ui/board/die_pictures.h"

#include <algorithm>
#include <cmath>

#include "assets/face_pictures.h"
#include "assets/ico_file.h"
#include "files/text_helpers.h"
#include "ui/board/die_marks.h"
#include "ui/board/icon_pictures.h"
#include "ui/board/lock_mark.h"

namespace velmora::ui {

namespace {

// Side of the squares in which two faces are compared, in device pixels: small enough that a
// change of face repaints little more than the pips that change.
int TileSide(int side) {
    return std::max(4, side / 16);
}

// Where two pictures differ, in logical pixels from their top left.
QRegion TileDifference(const QImage& a, const QImage& b, qreal ratio) {
    QRegion region;
    if (a.size() != b.size() || a.format() != b.format() || a.depth() != 32) {
        return QRegion(QRectF(QPointF(0, 0), QSizeF(b.size()) / ratio).toAlignedRect());
    }
    // One span a row of tiles, from its first differing tile to its last: a few rectangles a die
    // keep the board's repaint region small.
    const int tile = TileSide(a.width());
    for (int ty = 0; ty < a.height(); ty += tile) {
        const int bottom = std::min(a.height(), ty + tile);
        int first = -1;
        int last = -1;
        for (int tx = 0; tx < a.width(); tx += tile) {
            const int right = std::min(a.width(), tx + tile);
            bool differs = false;
            for (int y = ty; y < bottom && !differs; ++y) {
                const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
                const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
                differs = !std::equal(la + tx, la + right, lb + tx);
            }
            if (!differs) continue;
            if (first < 0) first = tx;
            last = right;
        }
        if (first < 0) continue;
        // In logical pixels, grown to whole ones so nothing of the tiles is left out.
        region += QRectF(first / ratio, ty / ratio, (last - first) / ratio, (bottom - ty) / ratio)
                      .toAlignedRect();
    }
    return region;
}

// What a kept picture takes of the budget.
qint64 BytesOf(const QPixmap& pixmap) {
    return static_cast<qint64>(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
}

int PaletteIndex(int colour) {
    const int n = static_cast<int>(TermPalette().size());
    return ((colour % n) + n) % n;
}

int MarkBits(const DieLook& look) {
    return (look.dropped ? 1 : 0) | (look.exploded ? 2 : 0) | (look.added ? 4 : 0) |
           (look.success ? 8 : 0) | (look.failure ? 16 : 0) | (look.critSuccess ? 32 : 0) |
           (look.critFailure ? 64 : 0) | (look.greyed ? 128 : 0);
}

}  // namespace

void DiePictures::Load(const files::ProgramFolder& folder, const DiceSettings& s,
                       int wantedPixels) {
    assets::IconFileCache icons;  // faces that share a file decode it once
    for (int v = s.MinFace; v <= s.MaxFace; ++v) {
        if (v < 0 || v >= kFaceValues) continue;  // no picture slot for this face
        // A name that would leave the icons folders counts as a missing file.
        const std::optional<files::NativePath> configured = folder.FindIcon(
            files::TrimSpaces(QString::fromStdString(s.FaceIcon[static_cast<std::size_t>(v)])));
        // An unreadable configured file keeps the old picture; the numbered one is not tried.
        const std::optional<QImage> image = ReadIconPicture(
            icons, configured ? configured : folder.FindNumberedIcon(v), wantedPixels);
        if (image) source_[static_cast<std::size_t>(v)] = *image;
    }
}

void DiePictures::Prepare(const DiceSettings& s, int side, qreal devicePixelRatio,
                          const QColor& background) {
    // Every face a roll can show gets its picture, the one a random 0 alone gives included.
    const auto [low, high] = ReachableFaceRange(s.MinFace, s.MaxFace);
    ratio_ = devicePixelRatio;
    differences_.clear();
    // The looks stay: their keys hold the size, ratio, background and picture they were drawn
    // with, and the budget bounds them.
    for (int v = 0; v < kFaceValues; ++v) {
        const auto at = static_cast<std::size_t>(v);
        if (const auto old = locked_.constFind(picture_[at].cacheKey()); old != locked_.cend()) {
            lockedBytes_ -= BytesOf(*old);
            locked_.erase(old);
        }
        if (v < low || v > high) {
            image_[at] = QImage();
            picture_[at] = QPixmap();
            continue;
        }
        picture_[at] =
            QPixmap::fromImage(PrepareImage(Source(v), side, devicePixelRatio, background));
        picture_[at].setDevicePixelRatio(devicePixelRatio);
        // Where a pixmap is an image in memory the two share their pixels.
        image_[at] = picture_[at].toImage();
    }
}

const QImage& DiePictures::Source(int face) const {
    QImage& source = source_.at(static_cast<std::size_t>(face));
    if (source.isNull()) source = assets::BuiltInFace(face);
    return source;
}

const QPixmap& DiePictures::Picture(int face) const {
    static const QPixmap none;
    if (face < 0 || face >= kFaceValues) return none;
    return picture_[static_cast<std::size_t>(face)];
}

const QRegion& DiePictures::Difference(int from, int to) const {
    const int key = from * kFaceValues + to;
    if (const auto it = differences_.constFind(key); it != differences_.cend()) return *it;
    return *differences_.insert(key,
                                TileDifference(image_.at(static_cast<std::size_t>(from)),
                                               image_.at(static_cast<std::size_t>(to)), ratio_));
}

const QPixmap& DiePictures::Locked(const QPixmap& picture) const {
    const qint64 key = picture.cacheKey();
    if (const auto it = locked_.constFind(key); it != locked_.cend()) return *it;
    QPixmap marked = QPixmap::fromImage(MarkLocked(picture.toImage(), picture.devicePixelRatio()));
    marked.setDevicePixelRatio(picture.devicePixelRatio());
    // The locked copies share the looks' budget: those of forgotten looks go with them.
    const qint64 bytes = BytesOf(marked);
    if (lookBytes_ + lockedBytes_ + bytes > kLookBytes) ForgetLooks();
    lockedBytes_ += bytes;
    return *locked_.insert(key, marked);
}

qint64 DiePictures::KeptBytes() const {
    qint64 bytes = 0;
    for (const QPixmap& p : std::as_const(looks_)) bytes += p.toImage().sizeInBytes();
    for (const QPixmap& p : std::as_const(locked_)) bytes += p.toImage().sizeInBytes();
    return bytes;
}

void DiePictures::ForgetLooks() const {
    looks_.clear();
    lookImages_.clear();
    lookDifferences_.clear();
    lookBytes_ = 0;
    locked_.clear();
    lockedBytes_ = 0;
}

const QPixmap& DiePictures::LookPicture(const DieLook& look, const DieCanvas& canvas) const {
    if (look.kind == DieKind::Picture && (look.face < 0 || look.face >= kFaceValues)) {
        // A face without a picture of its own is drawn as its number, never as another face.
        DieLook number = look;
        number.kind = DieKind::Plain;
        return LookPicture(number, canvas);
    }
    const bool picture = look.kind == DieKind::Picture;
    const int face = picture ? static_cast<int>(look.face) : 0;
    // The colour of a face picture is its own, and a fudge die's face is its sign.
    const LookKey key{look.face,
                      static_cast<int>(look.kind),
                      picture ? 0 : PaletteIndex(look.colour),
                      MarkBits(look),
                      canvas.side,
                      qRound(canvas.ratio * 100),
                      canvas.background.rgb(),
                      picture ? Source(face).cacheKey() : 0,
                      picture                    ? QString()
                      : canvas.fontKey.isEmpty() ? canvas.font.key()
                                                 : canvas.fontKey};
    if (const auto it = looks_.constFind(key); it != looks_.cend()) return *it;
    const QImage image = DrawDie(look, canvas, picture ? Source(face) : QImage());
    const qint64 bytes = image.sizeInBytes();
    if (lookBytes_ + lockedBytes_ + bytes > kLookBytes) ForgetLooks();
    lookBytes_ += bytes;
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(canvas.ratio);
    // Where a pixmap is an image in memory the two share their pixels.
    lookImages_.insert(pixmap.cacheKey(), pixmap.toImage());
    return *looks_.insert(key, pixmap);
}

const QRegion& DiePictures::LookDifference(const QPixmap& from, const QPixmap& to) const {
    const QPair<qint64, qint64> key(from.cacheKey(), to.cacheKey());
    if (const auto it = lookDifferences_.constFind(key); it != lookDifferences_.cend()) return *it;
    const QImage a = lookImages_.value(from.cacheKey());
    const QImage b = lookImages_.value(to.cacheKey());
    const qreal ratio = to.devicePixelRatio();
    return *lookDifferences_.insert(
        key, a.isNull() || b.isNull()
                 ? QRegion(QRectF(QPointF(0, 0), to.deviceIndependentSize()).toAlignedRect())
                 : TileDifference(a, b, ratio));
}

}  // namespace velmora::ui
