// SPDX-License-Identifier: MIT
#include "assets/face_pictures.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <algorithm>
#include <cstdint>

#include "picture_checks.h"

namespace velmora::assets {
namespace {

using testing::InnerRegionCount;

// Checks the drawn die faces by their structure, not against stored pictures: colour predicates
// tell pips, digits and outline apart, and InnerRegionCount counts the connected shapes of one
// colour inside the die. Its last argument is the row of the die's top edge, which is 1 for the
// fixed built-in pictures and is found by EdgeRow for the scalable ones. Whole-image comparisons
// then tie the styles, the fallbacks and the application icon to one another. The colours here
// include the alpha byte, so a match with them also means an opaque pixel.
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kWhite = 0xffffffff;

bool IsBlack(QRgb c) {
    return c == kBlack;
}
bool IsRed(QRgb c) {
    return c == kRed;
}

// --- Built-in pictures ---

// Every face value, and values out of range, which must give the blank face.
constexpr int kAllFaces[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 19, 20, 21, 100};

// Runs two checks on each face: first the colours of its visible pixels, then a flood fill from
// outside that must be stopped by the black outline.
TEST(BuiltInFace, IsAClosed32PixelDieInThe16Colours) {
    const auto& palette = Vga16Palette();
    for (const int face : kAllFaces) {
        SCOPED_TRACE(face);
        const QImage image = BuiltInFace(face);
        ASSERT_EQ(image.size(), QSize(kBuiltInPixels, kBuiltInPixels));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                // The colour stored under a fully transparent pixel does not matter; a partly
                // transparent one still fails, unless the palette holds that exact value.
                if (qAlpha(c) == 0) continue;
                ASSERT_TRUE(std::find(palette.begin(), palette.end(), c) != palette.end())
                    << x << "," << y << " " << std::hex << c;
            }
        }
        // Nothing leaks out of the outline: flooding from the corner through 4-neighbours that
        // are not black meets only transparent pixels, and the middle of the top edge is black.
        std::vector<QPoint> todo{{0, 0}};
        std::vector<char> seen(kBuiltInPixels * kBuiltInPixels, 0);
        seen[0] = 1;
        while (!todo.empty()) {
            const QPoint p = todo.back();
            todo.pop_back();
            // A gap in the outline lets the flood through to the opaque body of the die, and this
            // fails at the first such pixel.
            ASSERT_EQ(qAlpha(image.pixel(p)), 0) << p.x() << "," << p.y();
            for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint q = p + d;
                // The bounds test has to come first, since it keeps the index into seen and the
                // pixel read inside the picture.
                if (!image.rect().contains(q) || seen[q.y() * kBuiltInPixels + q.x()] ||
                    image.pixel(q) == kBlack) {
                    continue;
                }
                // Marked when pushed, not when popped, so that a pixel reachable from several
                // neighbours enters the list once.
                seen[q.y() * kBuiltInPixels + q.x()] = 1;
                todo.push_back(q);
            }
        }
        // A wholly transparent picture would pass the flood check; this makes sure there is an
        // outline at all.
        EXPECT_EQ(image.pixel(16, 1), kBlack);
    }
}

TEST(BuiltInFace, FaceOneIsOneRedPipInTheMiddle) {
    const QImage image = BuiltInFace(1);
    // With an even side the centre lies between pixels 15 and 16, so both are probed.
    EXPECT_EQ(image.pixel(15, 15), kRed);
    EXPECT_EQ(image.pixel(16, 16), kRed);
    EXPECT_EQ(InnerRegionCount(image, IsRed, 1), 1);
    EXPECT_EQ(InnerRegionCount(image, IsBlack, 1), 0);
}

TEST(BuiltInFace, FacesTwoToNineHaveThatManyBlackPipsLaidOutSymmetrically) {
    for (int face = 2; face <= 9; ++face) {
        SCOPED_TRACE(face);
        const QImage image = BuiltInFace(face);
        // The count also fails when two pips touch, as they would merge into one region.
        EXPECT_EQ(InnerRegionCount(image, IsBlack, 1), face);
        EXPECT_EQ(InnerRegionCount(image, IsRed, 1), 0);
        // Die layouts look the same after a half turn; a misplaced pip breaks that.
        EXPECT_EQ(image.mirrored(true, true), image);
    }
    // Six: two columns of three, nothing in the middle column.
    const QImage six = BuiltInFace(6);
    // The half turn takes x to 31 - x, so the column at 8 has its partner at 23.
    EXPECT_EQ(six.pixel(8, 8), kBlack);
    EXPECT_EQ(six.pixel(8, 16), kBlack);
    EXPECT_EQ(six.pixel(23, 23), kBlack);
    EXPECT_EQ(six.pixel(16, 8), kWhite);
    EXPECT_EQ(six.pixel(16, 16), kWhite);
}

TEST(BuiltInFace, ValuesWithoutPipsShareOneBlankFace) {
    const QImage blank = BuiltInFace(0);
    // Counts whatever is visible and not white inside the edge, so a stray mark of any colour
    // fails, not just a black or red one.
    EXPECT_EQ(InnerRegionCount(
                  blank, [](QRgb c) { return qAlpha(c) != 0 && c != kWhite; }, 1),
              0);
    for (const int face : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, -1, 21, 1000}) {
        SCOPED_TRACE(face);
        EXPECT_EQ(BuiltInFace(face), blank);
    }
}

// --- Vector faces ---

bool IsDark(QRgb c) {
    // The limits leave room for smoothed edges: a pixel must be more than half opaque and clearly
    // dark, so faint fringe pixels do not join separate shapes or add new ones.
    return qAlpha(c) > 128 && qRed(c) < 96 && qGreen(c) < 96 && qBlue(c) < 96;
}
bool IsReddish(QRgb c) {
    // Red above 160 here and below 96 in IsDark keep the two predicates from both matching a
    // pixel.
    return qAlpha(c) > 128 && qRed(c) > 160 && qGreen(c) < 96;
}

// The first dark row of the middle column: the die's top edge.
int EdgeRow(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        if (IsDark(image.pixel(image.width() / 2, y))) return y;
    }
    // No dark pixel in that column, so no outline was found.
    return -1;
}

TEST(RenderFace, HasTheRequestedSizeAndTransparentCorners) {
    for (const int pixels : {1, 16, 24, 32, 48, 64, 96, 128, 256, kMaxRenderPixels}) {
        SCOPED_TRACE(pixels);
        const QImage image = RenderFace(3, FaceStyle::Pips, pixels);
        ASSERT_EQ(image.size(), QSize(pixels, pixels));
        // Below 16 pixels just the size is checked, not the corners.
        if (pixels >= 16) {
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(image.pixel(pixels - 1, pixels - 1)), 0);
        }
    }
    // Sizes outside 1 to kMaxRenderPixels give a null image; both sides of the range are probed.
    EXPECT_TRUE(RenderFace(3, FaceStyle::Pips, 0).isNull());
    EXPECT_TRUE(RenderFace(3, FaceStyle::Pips, kMaxRenderPixels + 1).isNull());
}

TEST(RenderFace, PipsMatchTheFaceAtEverySize) {
    for (const int pixels : {16, 32, 64, 256}) {
        for (int face = 1; face <= 9; ++face) {
            SCOPED_TRACE(::testing::Message() << "face " << face << " at " << pixels);
            const QImage image = RenderFace(face, FaceStyle::Pips, pixels);
            // Face 1 has its single pip in red, so it counts as no dark shape and one reddish
            // shape; the other faces are the reverse.
            EXPECT_EQ(InnerRegionCount(image, IsDark, EdgeRow(image)), face == 1 ? 0 : face);
            EXPECT_EQ(InnerRegionCount(image, IsReddish, EdgeRow(image)), face == 1 ? 1 : 0);
        }
    }
}

TEST(RenderFace, NumbersShowOneShapePerDigitAndDifferFromEachOther) {
    // 16 uses the pixel font, the others the strokes.
    for (const int pixels : {16, 24, 64}) {
        std::vector<QImage> numbers;
        for (int face = 0; face <= 20; ++face) {
            SCOPED_TRACE(::testing::Message() << "face " << face << " at " << pixels);
            const QImage image = RenderFace(face, FaceStyle::Number, pixels);
            // Each digit must hold together as one connected shape and stay apart from its
            // neighbour: 7 gives one region, 17 gives two.
            EXPECT_EQ(InnerRegionCount(image, IsDark, EdgeRow(image)), face < 10 ? 1 : 2);
            for (std::size_t other = 0; other < numbers.size(); ++other) {
                int differing = 0;
                for (int y = 0; y < pixels; ++y) {
                    for (int x = 0; x < pixels; ++x) {
                        differing +=
                            IsDark(image.pixel(x, y)) != IsDark(numbers[other].pixel(x, y));
                    }
                }
                // The least difference grows with the area: 3 pixels at size 16, 7 at 24 and 51 at
                // 64. It compares darkness, not exact colour, so slight shading does not count as
                // a difference.
                EXPECT_GE(differing, pixels * pixels / 80) << "looks like " << other;
            }
            numbers.push_back(image);
        }
    }
}

TEST(RenderFace, PipStyleShowsTheNumberWhereThereIsNoPipLayout) {
    for (const int face : {0, 10, 15, 20}) {
        SCOPED_TRACE(face);
        // These values have no pip layout, so the style must make no difference to a single pixel.
        EXPECT_EQ(RenderFace(face, FaceStyle::Pips, 48), RenderFace(face, FaceStyle::Number, 48));
    }
    const QImage blank = RenderFace(-1, FaceStyle::Number, 48);
    EXPECT_EQ(InnerRegionCount(blank, IsDark, EdgeRow(blank)), 0);
    // Outside 0 to 20 the face is blank in either style, with no number drawn.
    EXPECT_EQ(RenderFace(21, FaceStyle::Pips, 48), blank);
}

TEST(RenderValue, DrawsAnyNumberInTheLookOfTheNumberFaces) {
    for (const int pixels : {16, 48}) {
        SCOPED_TRACE(pixels);
        for (int face = 0; face <= 20; ++face) {
            EXPECT_EQ(RenderValue(face, pixels), RenderFace(face, FaceStyle::Number, pixels));
        }
        // One shape per digit and one for the sign, and a number does not look like its negative.
        const struct {
            std::int64_t value;
            int shapes;
        } cases[] = {{-3, 2}, {21, 2}, {-12, 3}, {100, 3}, {1000000, 7}};
        for (const auto& c : cases) {
            const QImage image = RenderValue(c.value, pixels);
            ASSERT_EQ(image.size(), QSize(pixels, pixels));
            // Shapes are counted at 48 pixels; at 16 the test asks just for the right size and a
            // picture unlike the negative's. For -12 the count is 3, the sign and two digits.
            if (pixels >= 48) {
                EXPECT_EQ(InnerRegionCount(image, IsDark, EdgeRow(image)), c.shapes) << c.value;
            }
            EXPECT_NE(image, RenderValue(-c.value, pixels)) << c.value;
        }
    }
}

TEST(RenderFudge, IsAMinusABlankOrAPlus) {
    const QImage minus = RenderFudge(-1, 48);
    const QImage blank = RenderFudge(0, 48);
    const QImage plus = RenderFudge(1, 48);
    EXPECT_EQ(InnerRegionCount(minus, IsDark, EdgeRow(minus)), 1);
    EXPECT_EQ(InnerRegionCount(plus, IsDark, EdgeRow(plus)), 1);
    EXPECT_EQ(blank, RenderFace(-1, FaceStyle::Number, 48)) << "the blank face";
    // Both signs are a single dark shape, so the counts above cannot tell them apart.
    EXPECT_NE(minus, plus);
    EXPECT_NE(minus, blank);
}

TEST(ApplicationIcon, TwoDiceFromThirtyTwoPixelsTheSixAloneBelow) {
    for (const int pixels : kApplicationIconSizes) {
        SCOPED_TRACE(pixels);
        const QImage icon = ApplicationIcon(pixels);
        ASSERT_EQ(icon.size(), QSize(pixels, pixels));
        if (pixels < 32) {
            // Small icons are exactly the six in pip style, pixel for pixel.
            EXPECT_EQ(icon, RenderFace(6, FaceStyle::Pips, pixels));
            continue;
        }
        // The five at the top left, the six over it at the bottom right: the other two corners
        // stay clear and the dice overlap in the middle.
        EXPECT_EQ(qAlpha(icon.pixel(pixels - 1, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(0, pixels - 1)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(pixels / 2, pixels / 2)), 255);
        // The probes scale with the icon: at 32 pixels they are (4, 4) on the five, (16, 16) in
        // the overlap and (28, 28) on the six.
        EXPECT_EQ(qAlpha(icon.pixel(pixels / 8, pixels / 8)), 255);
        EXPECT_EQ(qAlpha(icon.pixel(pixels * 7 / 8, pixels * 7 / 8)), 255);
    }
    EXPECT_TRUE(ApplicationIcon(0).isNull());
    EXPECT_TRUE(ApplicationIcon(kMaxRenderPixels + 1).isNull());
}

TEST(IconFileName, TwoDigitsAfterTheStyle) {
    // The style gives the prefix and the face is padded with a zero to two digits, so 7 becomes
    // "07".
    EXPECT_EQ(IconFileName(0, FaceStyle::Pips), "sai00");
    EXPECT_EQ(IconFileName(7, FaceStyle::Pips), "sai07");
    EXPECT_EQ(IconFileName(20, FaceStyle::Number), "num20");
}

}  // namespace
}  // namespace velmora::assets
