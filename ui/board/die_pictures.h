// SPDX-License-Identifier: MIT
#pragma once
// The board's face pictures: each face's picture as loaded and the same made for the die size.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <array>

#include "core/dice_settings.h"
#include "core/roll.h"
#include "files/program_folder.h"
#include "ui/board/die_look.h"
#include "ui/board/die_shapes.h"

namespace velmora::ui {

class DiePictures {
  public:
    // Loads the picture of each face value from MinFace to MaxFace of s: its configured icon,
    // else its numbered icon; a face whose files cannot be read keeps the picture it had (the
    // built-in one at first). Icons are read for pictures wantedPixels wide.
    void Load(const files::ProgramFolder& folder, const DiceSettings& s, int wantedPixels);

    // Makes the picture of every face a roll of s can draw at side logical pixels and the device
    // pixel ratio, laid on background; the others are dropped.
    void Prepare(const DiceSettings& s, int side, qreal devicePixelRatio, const QColor& background);

    // The picture held for face v (0..20), as loaded (the built-in one at first).
    const QImage& Source(int face) const;
    // The same made for the dice (null for a face a roll cannot draw, or outside 0..20).
    const QPixmap& Picture(int face) const;
    // Where, in logical pixels from the die's top left, the picture of one face differs from that
    // of another: what a die must repaint when it turns from one to the other. Both faces must
    // have a picture.
    const QRegion& Difference(int from, int to) const;
    // The locked look of a picture that Picture gave, made once per picture.
    const QPixmap& Locked(const QPixmap& picture) const;

    // The picture of an expression's die as it looks on canvas, drawn once and kept: a board of
    // a hundred dice of twenty faces draws twenty. The kept pictures
    // and the locked copies take at most kLookBytes; beyond that they are drawn afresh.
    static constexpr qint64 kLookBytes = 48LL << 20;
    const QPixmap& LookPicture(const DieLook& look, const DieCanvas& canvas) const;
    // Where two pictures that LookPicture gave differ, in logical pixels, as Difference; the
    // whole die for pictures no longer kept or of different sizes.
    const QRegion& LookDifference(const QPixmap& from, const QPixmap& to) const;
    // The bytes the kept looks and the locked copies take.
    qint64 KeptBytes() const;

  private:
    struct LookKey {
        std::int64_t face;
        int kind;
        int colour;
        int marks;
        int side;
        int ratio;  // the device pixel ratio in hundredths
        QRgb background;
        qint64 source;  // a face picture's cache key, or 0
        QString font;
        bool operator==(const LookKey&) const = default;
    };
    friend size_t qHash(const LookKey& k, size_t seed) {
        return qHashMulti(seed, k.face, k.kind, k.colour, k.marks, k.side, k.ratio, k.background,
                          k.source, k.font);
    }
    void ForgetLooks() const;

    // The picture of each face as loaded; null for the built-in one, filled in when asked for.
    mutable std::array<QImage, kFaceValues> source_;
    std::array<QImage, kFaceValues> image_;  // at the die size, faces a roll can draw
    std::array<QPixmap, kFaceValues> picture_;
    mutable QHash<int, QRegion> differences_;  // from * kFaceValues + to
    mutable QHash<qint64, QPixmap> locked_;    // by the unlocked picture's cache key
    mutable QHash<LookKey, QPixmap> looks_;
    mutable QHash<qint64, QImage> lookImages_;  // by the picture's cache key, to compare them
    mutable QHash<QPair<qint64, qint64>, QRegion> lookDifferences_;
    mutable qint64 lookBytes_ = 0;
    mutable qint64 lockedBytes_ = 0;
    qreal ratio_ = 1.0;
};

}  // namespace velmora::ui
