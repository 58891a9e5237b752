// SPDX-License-Identifier: MIT
// The lock mark over the faces the program draws, at every die size and device pixel ratio.

#include "ui/board/lock_mark.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <algorithm>

#include "assets/face_pictures.h"
#include "ui/board/icon_pictures.h"

namespace velmora::test {
namespace {

// Checks the lock mark by comparing a die's picture before and after MarkLocked, pixel by pixel.
// DieAt makes the plain picture for a Picture, which is one face in one style. The first test goes
// through faces 0 to 20 in two styles, at four sizes and two ratios, and counts dark pixels
// changed, mark pixels near the edge and mark pixels inside the place LockPadlockPlace returns.
struct Picture {
    assets::FaceStyle style;
    int face;
};

// The face drawn for a die of side logical pixels, laid on a window colour as the board lays it.
QImage DieAt(const Picture& p, int side, qreal ratio) {
    // The face is rendered in device pixels: a side of 32 at ratio 2.0 gives 64.
    const int pixels = qRound(side * ratio);
    return ui::PrepareImage(assets::RenderFace(p.face, p.style, pixels), side, ratio,
                            QColor(0xef, 0xef, 0xef));
}

TEST(LockMarkTest, KeepsEveryDarkPixelAndShowsAFrameAndWhereThereIsRoomAPadlock) {
    std::vector<Picture> pictures;
    for (int face = 0; face <= 20; ++face) {
        pictures.push_back({assets::FaceStyle::Pips, face});
        pictures.push_back({assets::FaceStyle::Number, face});
    }
    // QImage::pixel returns alpha along with the colour, so full alpha is set here for the
    // comparisons to match.
    const QRgb mark = ui::kLockMarkColour | 0xff000000u;
    // Counted over all 42 pictures, 4 sizes and 2 ratios, 336 in all; the check at the end asks
    // for more than 126.
    int padlocks = 0;
    for (const qreal ratio : {1.0, 2.0}) {
        for (const int side : {16, 32, 64, 128}) {
            for (const Picture& p : pictures) {
                SCOPED_TRACE(testing::Message()
                             << "ratio " << ratio << ", side " << side << ", face " << p.face
                             << " style " << static_cast<int>(p.style));
                const QImage plain = DieAt(p, side, ratio);
                const QImage marked = ui::MarkLocked(plain, ratio);
                // The loops read both images at the same coordinates, so a difference in size has
                // to stop the test here.
                ASSERT_EQ(marked.size(), plain.size());
                ASSERT_EQ(marked.format(), plain.format());
                const int n = plain.width();
                int hidden = 0;
                int frame = 0;
                for (int y = 0; y < n; ++y) {
                    for (int x = 0; x < n; ++x) {
                        if (qGray(plain.pixel(x, y)) < 128 &&
                            marked.pixel(x, y) != plain.pixel(x, y))
                            ++hidden;
                        // The smallest distance to an edge places the pixel in a band n / 8 wide:
                        // with n = 64, distances 0 to 7 count and 8 does not.
                        if (std::min({x, y, n - 1 - x, n - 1 - y}) < n / 8)
                            frame += marked.pixel(x, y) == mark;
                    }
                }
                EXPECT_EQ(hidden, 0) << "dark pixels covered";
                EXPECT_GT(frame, n) << "the frame";
                // Asked of the plain picture, since the place depends on what the face leaves
                // free.
                const QRect padlock = ui::LockPadlockPlace(plain, ratio);
                if (side <= 16) {
                    EXPECT_TRUE(padlock.isEmpty()) << "too small: the frame alone";
                }
                if (!padlock.isEmpty()) {
                    ++padlocks;
                    EXPECT_TRUE(plain.rect().contains(padlock));
                    int shown = 0;
                    // QRect's bottom and right are the last row and column inside it, hence <= in
                    // both loops.
                    for (int y = padlock.top(); y <= padlock.bottom(); ++y) {
                        for (int x = padlock.left(); x <= padlock.right(); ++x) {
                            shown += marked.pixel(x, y) == mark;
                        }
                    }
                    EXPECT_GT(shown, padlock.width() * padlock.height() / 4) << "a solid padlock";
                }
            }
        }
    }
    // The blank, pip and number faces at 64 pixels and more leave room for one.
    EXPECT_GT(padlocks, static_cast<int>(pictures.size()) * 3);
}

TEST(LockMarkTest, ANullPictureStaysNull) {
    EXPECT_TRUE(ui::MarkLocked(QImage(), 1.0).isNull());
    EXPECT_TRUE(ui::LockPadlockPlace(QImage(), 1.0).isEmpty());
}

}  // namespace
}  // namespace velmora::test
