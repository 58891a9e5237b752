// SPDX-License-Identifier: MIT
#include "assets/ico_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdint>
#include <random>
#include <vector>

#include "picture_checks.h"

namespace velmora::assets {
namespace {

QImage Filled(int side, QRgb colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A picture with opaque, half transparent and clear pixels in every row.
QImage Pattern(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int a = (x + y) % 3 == 0 ? 0 : ((x * 7 + y) % 2 ? 255 : 128);
            image.setPixel(x, y, a == 0 ? 0u : qRgba(x % 256, y % 256, (x * y) % 256, a));
        }
    }
    return image;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PutU16(QByteArray& out, std::uint32_t v) {
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>(v >> 8 & 0xff));
}
void PutU32(QByteArray& out, std::uint32_t v) {
    PutU16(out, v & 0xffff);
    PutU16(out, v >> 16);
}
void SetU32(QByteArray& data, qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>(v >> (8 * i) & 0xff);
}

class IcoFileTest : public ::testing::Test {
  protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Writes images and returns the file's bytes.
    QByteArray Write(const QList<QImage>& images) {
        const QString path = Path(QStringLiteral("t.ico"));
        EXPECT_TRUE(WriteIco(path, images));
        return ReadAll(path);
    }
    QTemporaryDir dir_;
};

// Entries out of order, two of the same width; each is filled with its own colour.
const QList<QImage> kMixedEntries{Filled(48, 0xff0000aa), Filled(16, 0xff00bb00),
                                  Filled(256, 0xffcc0000), Filled(32, 0xff111111),
                                  Filled(32, 0xff222222)};

TEST_F(IcoFileTest, PicksTheSmallestEntryAtLeastTheTargetElseTheLargest) {
    const QByteArray ico = Write(kMixedEntries);
    const struct {
        int target;
        int width;
        QRgb colour;
    } cases[] = {
        {-5, 16, 0xff00bb00},   {0, 16, 0xff00bb00},       {1, 16, 0xff00bb00},
        {16, 16, 0xff00bb00},   {17, 32, 0xff111111},      {32, 32, 0xff111111},
        {33, 48, 0xff0000aa},   {49, 256, 0xffcc0000},     {256, 256, 0xffcc0000},
        {257, 256, 0xffcc0000}, {100000, 256, 0xffcc0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto image = ReadIcoBestFromData(ico, c.target);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->pixel(c.width / 2, c.width / 2), c.colour);
    }
    // The file route gives the same.
    const auto fromFile = ReadIcoBest(Path(QStringLiteral("t.ico")), 20);
    ASSERT_TRUE(fromFile.has_value());
    EXPECT_EQ(fromFile->pixel(0, 0), 0xff111111);
}

TEST_F(IcoFileTest, AmongEqualWidthsTheDeeperEntryWins) {
    QByteArray ico = Write({Filled(32, 0xff111111), Filled(32, 0xff222222)});
    ico[6 + 6] = 4;  // first entry now claims 4 bits per pixel
    const auto image = ReadIcoBestFromData(ico, 32);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixel(0, 0), 0xff222222);
}

TEST_F(IcoFileTest, BmpAndPngEntriesKeepEveryPixelAndItsAlpha) {
    for (const int side : {1, 20, 33, kPngEntryFromSide - 1, kPngEntryFromSide, 255, 256}) {
        SCOPED_TRACE(side);
        const QImage pattern = Pattern(side);
        const auto back = ReadIcoBestFromData(Write({pattern}), side);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->format(), QImage::Format_ARGB32);
        // Qt's icon plugin reads a BMP entry through premultiplied alpha, so a half transparent
        // pixel may come back one step off; PNG entries come back exact.
        const QImage expected = side >= kPngEntryFromSide
                                    ? pattern
                                    : pattern.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                          .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(testing::PixelDifference(*back, expected).toStdString(), "");
    }
}

// An icon file of one BMP entry w x h in the given bit depth. Pixels are palette indices for up to
// 8 bits and RGB values above; rows top-down, clear marks the AND mask.
QByteArray DibIco(int w, int h, int bits, const std::vector<QRgb>& palette,
                  const std::vector<std::uint32_t>& pixels, const std::vector<bool>& clear,
                  bool withMask) {
    QByteArray dib;
    PutU32(dib, 40);
    PutU32(dib, static_cast<std::uint32_t>(w));
    PutU32(dib, static_cast<std::uint32_t>(2 * h));
    PutU16(dib, 1);
    PutU16(dib, static_cast<std::uint32_t>(bits));
    for (int i = 0; i < 6; ++i) PutU32(dib, 0);
    if (bits <= 8) {
        // A palette of fewer than 2^bits colours, announced in the colours-used field.
        SetU32(dib, 32, static_cast<std::uint32_t>(palette.size()));
        for (const QRgb c : palette) PutU32(dib, c & 0xffffff);
    }
    const int stride = (w * bits + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = pixels[static_cast<std::size_t>(y * w + x)];
            if (bits <= 8) {
                const int bit = x * bits;
                row[bit / 8] = static_cast<char>(row[bit / 8] | v << (8 - bits - bit % 8));
            } else {
                for (int b = 0; b < bits / 8; ++b) {
                    // BGR(A), the alpha byte left 0.
                    if (b < 3) row[x * bits / 8 + b] = static_cast<char>(v >> (8 * b) & 0xff);
                }
            }
        }
        dib.append(row);
    }
    if (withMask) {
        const int maskStride = (w + 31) / 32 * 4;
        for (int y = h - 1; y >= 0; --y) {
            QByteArray row(maskStride, '\0');
            for (int x = 0; x < w; ++x) {
                if (clear[static_cast<std::size_t>(y * w + x)]) {
                    row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> x % 8);
                }
            }
            dib.append(row);
        }
    }
    QByteArray ico;
    PutU16(ico, 0);
    PutU16(ico, 1);
    PutU16(ico, 1);
    ico.append(static_cast<char>(w));
    ico.append(static_cast<char>(h));
    ico.append('\0');
    ico.append('\0');
    PutU16(ico, 1);
    PutU16(ico, static_cast<std::uint32_t>(bits));
    PutU32(ico, static_cast<std::uint32_t>(dib.size()));
    PutU32(ico, 22);
    return ico + dib;
}

// How Qt's icon plugin reads BMP entries; the cases where it departs from the Windows reading
// are pinned so that a change of Qt shows here.
enum class DibReading {
    AsDrawn,      // colours, with the AND mask's clear pixels transparent
    MaskIgnored,  // a 24-bit entry: every pixel opaque
    AlphaOnly,    // a 32-bit entry whose alpha bytes are all 0: every pixel transparent
    Unreadable,   // an entry without its AND mask
};

TEST(IcoDibEntry, DecodesPalettedAndTrueColourRowsWithTheirMask) {
    // 3 x 2: rows need padding at every depth, and the bottom-up order shows.
    const int w = 3;
    const int h = 2;
    const std::vector<QRgb> palette{0xff000000, 0xffff0000, 0xff00ff00, 0xff0000ff};
    const std::vector<bool> clear{false, false, true, false, false, false};
    const struct {
        int bits;
        bool withMask;
        DibReading reading;
    } cases[] = {
        {1, true, DibReading::AsDrawn},       {4, true, DibReading::AsDrawn},
        {8, true, DibReading::AsDrawn},       {24, true, DibReading::MaskIgnored},
        {32, true, DibReading::AlphaOnly},    {4, false, DibReading::Unreadable},
        {24, false, DibReading::MaskIgnored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bits << " bits, mask " << c.withMask);
        const std::vector<QRgb> colours(palette.begin(), palette.begin() + (c.bits == 1 ? 2 : 4));
        std::vector<std::uint32_t> values;
        QImage expected(w, h, QImage::Format_ARGB32);
        for (int i = 0; i < w * h; ++i) {
            const std::uint32_t index = static_cast<std::uint32_t>((i * 5 + 1) % colours.size());
            const QRgb colour = c.bits <= 8 ? colours[index] : qRgb(10 * i, 20 + i, 200 - i);
            values.push_back(c.bits <= 8 ? index : colour & 0xffffff);
            const bool isClear = c.reading == DibReading::AlphaOnly ||
                                 (c.reading == DibReading::AsDrawn && c.withMask &&
                                  clear[static_cast<std::size_t>(i)]);
            expected.setPixel(i % w, i / w, isClear ? 0u : colour);
        }
        const auto image =
            ReadIcoBestFromData(DibIco(w, h, c.bits, colours, values, clear, c.withMask), 3);
        if (c.reading == DibReading::Unreadable) {
            EXPECT_FALSE(image.has_value());
            continue;
        }
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(testing::PixelDifference(*image, expected).toStdString(), "");
    }
}

// An icon file of one PNG entry holding image, whatever its size.
QByteArray PngIco(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return IcoHoldingPng(png);
}

TEST(IcoPngEntry, APictureLargerThan1024OnASideIsUnreadable) {
    // The reader lowers Qt's decoding allocation limit for its own reads only.
    const int limitBefore = QImageReader::allocationLimit();
    const struct {
        int width, height;
        QImage::Format format;
        bool readable;
    } cases[] = {
        {1024, 1024, QImage::Format_ARGB32, true},
        {1024, 1024, QImage::Format_RGBA64, true},  // 16 bits a channel
        {1025, 1, QImage::Format_ARGB32, false},
        {1, 1025, QImage::Format_ARGB32, false},
        {2048, 2048, QImage::Format_ARGB32, false},
        {2048, 2048, QImage::Format_Grayscale8, false},  // 1 byte a pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << " x " << c.height << " format " << c.format);
        QImage image(c.width, c.height, c.format);
        image.fill(Qt::red);
        const auto back = ReadIcoBestFromData(PngIco(image), 32);
        EXPECT_EQ(back.has_value(), c.readable);
        EXPECT_EQ(QImageReader::allocationLimit(), limitBefore);
        if (back) {
            EXPECT_EQ(back->size(), image.size());
        }
    }
}

TEST_F(IcoFileTest, TheCacheReadsAFileOnceUntilItChanges) {
    const QString path = Path(QStringLiteral("face.ico"));
    ASSERT_TRUE(WriteIco(path, {Filled(16, 0xff111111)}));
    IconFileCache cache;
    ASSERT_EQ(cache.Best(path, 16)->pixel(0, 0), 0xff111111);

    // Other bytes of the same size under the same time are not read again.
    const QDateTime written = QFileInfo(path).lastModified();
    ASSERT_TRUE(WriteIco(path, {Filled(16, 0xff222222)}));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(cache.Best(path, 16)->pixel(0, 0), 0xff111111);
    EXPECT_EQ(IconFileCache().Best(path, 16)->pixel(0, 0), 0xff222222);

    // A new modification time is a new file.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written.addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(cache.Best(path, 16)->pixel(0, 0), 0xff222222);
    // A file that cannot be read is remembered as such, and a missing one gives nothing.
    EXPECT_FALSE(cache.Best(Path(QStringLiteral("none.ico")), 16).has_value());
}

TEST_F(IcoFileTest, MissingAndBrokenFilesGiveNothing) {
    EXPECT_FALSE(ReadIcoBest(Path(QStringLiteral("none.ico")), 32).has_value());
    EXPECT_FALSE(ReadIcoBest(dir_.path(), 32).has_value());  // a folder
    // A pipe named like an icon: opening it would block until a writer came.
    const QString pipe = Path(QStringLiteral("pipe.ico"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(ReadIcoBest(pipe, 32).has_value());
    // A whole PNG file named like an icon is no icon either.
    QByteArray pngFile;
    {
        QBuffer buffer(&pngFile);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Filled(16, 0xff123456).save(&buffer, "PNG"));
    }
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("this is not an icon file at all"),
          QByteArray("\x89PNG\r\n\x1a\n", 8), QByteArray(6, '\0'), pngFile}) {
        EXPECT_FALSE(ReadIcoBestFromData(bytes, 32).has_value()) << bytes.toHex().constData();
    }

    // A 16-pixel BMP entry and a 256-pixel PNG entry.
    const QByteArray good = Write({Filled(16, 0xff123456), Filled(256, 0xff654321)});
    ASSERT_TRUE(ReadIcoBestFromData(good, 16).has_value());
    ASSERT_TRUE(ReadIcoBestFromData(good, 256).has_value());
    constexpr qsizetype kFirst = 6;         // the BMP entry's line in the directory
    constexpr qsizetype kSecond = 6 + 16;   // the PNG entry's line
    constexpr qsizetype kDib = 6 + 2 * 16;  // where the BMP entry starts
    // Each case overwrites 32 bits at a place and reads for a 16-pixel target, which chooses the
    // BMP entry.
    const struct {
        const char* what;
        qsizetype at;
        std::uint32_t value;
    } refused[] = {
        {"reserved set", 0, 0x00010001},
        {"no entries", 4, 0},
        {"more entries than bytes", 4, 0xffff},
        {"entry beyond the end", kFirst + 12, 0x7fffffff},
        {"entry offset wraps", kFirst + 12, 0xffffffff},
        {"entry size wraps", kFirst + 8, 0xffffffff},
        {"entry inside the directory", kFirst + 12, 0},
        {"bit depth 3", kDib + 12, 0x00030001},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        QByteArray data = good;
        SetU32(data, c.at, c.value);
        EXPECT_FALSE(ReadIcoBestFromData(data, 16).has_value());
    }
    // The chosen entry stands on its own: damage elsewhere does not spoil it. Where the entry's
    // own header is damaged, the directory's size rules and the picture is never larger.
    const struct {
        const char* what;
        qsizetype at;
        std::uint32_t value;
    } damaged[] = {
        {"other entry beyond the end", kSecond + 12, 0x7fffffff},
        {"other entry offset wraps", kSecond + 12, 0xffffffff},
        {"other entry of no bytes", kSecond + 8, 0},
        {"header size huge", kDib, 0x7fffffff},
        {"header size small", kDib, 12},
        {"width zero", kDib + 4, 0},
        {"width huge", kDib + 4, 0x10000000},
        {"width negative", kDib + 4, 0xfffffff0},
        {"height negative", kDib + 8, 0xffffffe0},
        {"height beyond the data", kDib + 8, 2 * 1000},
        {"compressed", kDib + 16, 1},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        QByteArray data = good;
        SetU32(data, c.at, c.value);
        const auto image = ReadIcoBestFromData(data, 16);
        if (image) {
            EXPECT_EQ(image->size(), QSize(16, 16));
        }
    }

    // The PNG entry's body past its signature turned to junk.
    QByteArray junkPng = good;
    const qsizetype png = junkPng.indexOf("\x89PNG");
    ASSERT_GT(png, kDib);
    for (qsizetype i = png + 8; i < junkPng.size(); ++i) junkPng[i] = 'x';
    EXPECT_FALSE(ReadIcoBestFromData(junkPng, 256).has_value());
    EXPECT_TRUE(ReadIcoBestFromData(junkPng, 16).has_value());

    // A cut-off file reads only while the chosen entry is whole.
    for (qsizetype n = 0; n < good.size(); ++n) {
        const bool whole = n >= png;  // the BMP entry ends where the PNG entry begins
        ASSERT_EQ(ReadIcoBestFromData(good.first(n), 16).has_value(), whole) << n;
    }
}

TEST_F(IcoFileTest, SurvivesDamagedBytes) {
    const QByteArray good = Write({Filled(16, 0xff123456), Pattern(33), Filled(256, 0xff654321)});
    const qsizetype png = good.indexOf("\x89PNG");
    ASSERT_GT(png, 0);
    std::mt19937 rng(20070521);
    // Damage lands mostly in the directory and the BMP entries, where this reader decides; a few
    // rounds reach the PNG entry, which the PNG decoder answers (and reports on stderr).
    for (int round = 0; round < 3000; ++round) {
        QByteArray data = good;
        const qsizetype span = round % 50 == 0 ? data.size() : round % 2 ? 120 : png;
        const int hits = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < hits; ++i) {
            data[static_cast<qsizetype>(rng() % static_cast<std::uint32_t>(span))] =
                static_cast<char>(rng());
        }
        for (const int target : {1, 16, 33, 256}) {
            const auto image = ReadIcoBestFromData(data, target);
            if (image) {
                EXPECT_FALSE(image->isNull());
            }
        }
    }
    for (int round = 0; round < 300; ++round) {
        QByteArray noise(static_cast<qsizetype>(rng() % 300), '\0');
        for (char& b : noise) b = static_cast<char>(rng());
        if (noise.size() >= 4) {
            noise[0] = noise[1] = noise[3] = '\0';
            noise[2] = 1;  // a valid file type, so the directory is parsed
        }
        EXPECT_FALSE(ReadIcoBestFromData(noise, 32).has_value() && noise.size() < 22);
    }
}

TEST_F(IcoFileTest, WriteRefusesWhatAnIconCannotHold) {
    const QString path = Path(QStringLiteral("keep.ico"));
    ASSERT_TRUE(WriteIco(path, {Filled(16, 0xff000000)}));
    const QByteArray before = ReadAll(path);
    const QList<QList<QImage>> refused{
        {},
        {QImage()},
        {Filled(16, 0xff000000), Filled(257, 0xff000000)},
        {QImage(300, 10, QImage::Format_ARGB32)},
    };
    for (const auto& images : refused) {
        EXPECT_FALSE(WriteIco(path, images)) << images.size();
        EXPECT_EQ(ReadAll(path), before);
    }
    EXPECT_FALSE(WriteIco(Path(QStringLiteral("no/such/folder/x.ico")), {Filled(16, 0)}));
}

}  // namespace
}  // namespace velmora::assets
