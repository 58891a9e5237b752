// SPDX-License-Identifier: MIT
// The marks of an expression's dice over the faces the program draws.

#include "ui/board/die_marks.h"

#include <gtest/gtest.h>

#include <QColor>

#include "assets/face_pictures.h"
#include "ui/board/icon_pictures.h"

namespace velmora::test {
namespace {

// Draws dice pictures with and without marks and compares them pixel by pixel. DieAt turns a
// rendered face into the plain picture at a given side and pixel ratio, and ui::MarkDie then works
// on that picture. The first test sweeps marks, sizes and faces, counting changed dark pixels and
// pixels in the mark's exact colour. The second checks the greying of a dropped die, the empty set
// of marks and a null image.
QImage DieAt(const QImage& drawn, int side, qreal ratio) {
    return ui::PrepareImage(drawn, side, ratio, QColor(0xef, 0xef, 0xef));
}

TEST(DieMarksTest, KeepEveryDarkPixelAndShowWhereThereIsRoom) {
    const struct {
        const char* name;
        ui::DieMarks marks;
        // Compared with QImage::pixel(), which includes alpha, so the opaque alpha bits are or-ed
        // into the colour constants.
        QRgb colour;  // a pixel of this colour shows the mark
    } marks[] = {
        {"dropped", {true, false, false}, 0xff505050},
        {"spark", {false, true, false}, ui::kSparkColour | 0xff000000u},
        {"success", {false, false, true}, ui::kSuccessColour | 0xff000000u},
        {"all three", {true, true, true}, ui::kSuccessColour | 0xff000000u},
    };
    for (const qreal ratio : {1.0, 2.0}) {
        for (const int side : {16, 32, 64}) {
            // Faces are rendered in device pixels: side 32 at ratio 2.0 gives 64.
            const int pixels = qRound(side * ratio);
            std::vector<QImage> faces;
            for (int face = 0; face <= 20; ++face) {
                faces.push_back(
                    DieAt(assets::RenderFace(face, assets::FaceStyle::Pips, pixels), side, ratio));
            }
            // Follows faces 0 to 20, so a failure trace calls this picture 21 and the fudge die
            // 22.
            faces.push_back(DieAt(assets::RenderValue(-123, pixels), side, ratio));
            faces.push_back(DieAt(assets::RenderFudge(1, pixels), side, ratio));
            for (const auto& m : marks) {
                for (std::size_t f = 0; f < faces.size(); ++f) {
                    SCOPED_TRACE(testing::Message() << m.name << ", ratio " << ratio << ", side "
                                                    << side << ", picture " << f);
                    const QImage& plain = faces[f];
                    const QImage marked = ui::MarkDie(plain, m.marks, ratio);
                    // The loops below read both images at the same coordinates, so a size mismatch
                    // must end the test first.
                    ASSERT_EQ(marked.size(), plain.size());
                    ASSERT_EQ(marked.format(), plain.format());
                    int hidden = 0;
                    int shown = 0;
                    for (int y = 0; y < plain.height(); ++y) {
                        for (int x = 0; x < plain.width(); ++x) {
                            // Darkness is judged on the plain picture, and even a slight change of
                            // such a pixel counts as hidden.
                            if (qGray(plain.pixel(x, y)) < 128 &&
                                marked.pixel(x, y) != plain.pixel(x, y)) {
                                ++hidden;
                            }
                            // Only exact matches count; a blended edge pixel does not.
                            shown += marked.pixel(x, y) == m.colour;
                        }
                    }
                    EXPECT_EQ(hidden, 0) << "dark pixels covered";
                    // A small die's corner pip leaves no room for a spark, as for a padlock.
                    if (side >= 32) {
                        // The limit is on the logical side, so side 16 at ratio 2.0 is exempt
                        // despite its 32 device pixels.
                        EXPECT_GT(shown, 0) << "the mark shows";
                    }
                }
            }
        }
    }
}

TEST(DieMarksTest, ADroppedDieIsGreyedAndNoMarkLeavesThePictureAsItIs) {
    const QImage plain = DieAt(assets::RenderFace(3, assets::FaceStyle::Pips, 64), 64, 1.0);
    const QImage dropped = ui::MarkDie(plain, {true, false, false}, 1.0);
    const QPoint white(32, 12);  // on the face, away from pips and stroke
    // Pure white beforehand shows that the darker value below comes from the mark.
    ASSERT_EQ(qGray(plain.pixel(white)), 255);
    EXPECT_LT(qGray(dropped.pixel(white)), 230);
    EXPECT_EQ(ui::MarkDie(plain, {}, 1.0), plain);
    EXPECT_TRUE(ui::MarkDie(QImage(), {true, true, true}, 1.0).isNull());
}

}  // namespace
}  // namespace velmora::test
