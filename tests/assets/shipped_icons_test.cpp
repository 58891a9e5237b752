// SPDX-License-Identifier: MIT
// The icon files the build made in the program folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>

#include "assets/face_pictures.h"
#include "assets/ico_file.h"

namespace velmora::assets {
namespace {

// Compares the icons in the build's output folder with what the renderer draws now. One test
// matches the folder's file names, the next compares each size in each file pixel for pixel
// through ReadIcoBest, and the last reads one file with Qt's own decoder.
constexpr FaceStyle kStyles[] = {FaceStyle::Pips, FaceStyle::Number};

QString IconsDir() {
    return QStringLiteral(VELMORA_TEST_ICONS_DIR);
}

TEST(ShippedIcons, TheFolderHoldsTheFortyTwoFiles) {
    QStringList expected;
    // 21 faces in two styles make 42 names. A leftover extra file fails the test just as a lacking
    // one does.
    for (int face = 0; face <= 20; ++face) {
        for (const FaceStyle style : kStyles) {
            expected.append(IconFileName(face, style) + QStringLiteral(".ico"));
        }
    }
    // QDir::Name returns the names sorted, so the expected list needs the same order.
    expected.sort();
    EXPECT_EQ(QDir(IconsDir()).entryList({QStringLiteral("*.ico")}, QDir::Files, QDir::Name),
              expected);
}

TEST(ShippedIcons, EveryFileHoldsEverySizeOfItsFace) {
    for (int face = 0; face <= 20; ++face) {
        for (const FaceStyle style : kStyles) {
            const QString path =
                IconsDir() + QLatin1Char('/') + IconFileName(face, style) + QStringLiteral(".ico");
            for (const int pixels : kIconSizes) {
                SCOPED_TRACE(::testing::Message() << path.toStdString() << " at " << pixels);
                const auto image = ReadIcoBest(path, pixels);
                // The next line dereferences image, so an unreadable entry must end the test here.
                ASSERT_TRUE(image.has_value());
                EXPECT_EQ(*image, RenderFace(face, style, pixels));
            }
        }
    }
}

TEST(ShippedIcons, QtsOwnIcoReaderReadsEveryEntry) {
    // Qt reads ico through an optional plugin, which may not be installed.
    if (!QImageReader::supportedImageFormats().contains("ico")) {
        GTEST_SKIP() << "no ico image plugin";
    }
    QImageReader reader(IconsDir() + QStringLiteral("/sai06.ico"));
    // The loop indexes kIconSizes by entry number, so the counts must agree first, and the entries
    // must stand in kIconSizes order.
    ASSERT_EQ(reader.imageCount(), static_cast<int>(kIconSizes.size()));
    for (int i = 0; i < reader.imageCount(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), QSize(kIconSizes[static_cast<std::size_t>(i)],
                                      kIconSizes[static_cast<std::size_t>(i)]));
        // QImage equality also compares the format, so the decoded image is brought to ARGB32
        // first.
        EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32),
                  RenderFace(6, FaceStyle::Pips, image.width()));
    }
}

}  // namespace
}  // namespace velmora::assets
