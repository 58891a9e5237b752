#include "ico_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdint>
#include <vector>

namespace velmora::assets {

namespace {

constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
constexpr std::int64_t kMaxDibSide = 1024;
constexpr int kDirHeaderBytes = 6;
constexpr int kDirEntryBytes = 16;
constexpr int kDibHeaderBytes = 40;
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype kPngSignatureBytes = 8;
// Written into PNG entries so that the files do not depend on the screen of the machine.
constexpr int kDotsPerMeter = 3780;

// Little-endian reads; the caller has checked that the bytes are there.
std::uint32_t U8(const QByteArray& d, qsizetype at) {
    return static_cast<std::uint8_t>(d[at]);
}
std::uint32_t U16(const QByteArray& d, qsizetype at) {
    return U8(d, at) | U8(d, at + 1) << 8;
}
std::uint32_t U32(const QByteArray& d, qsizetype at) {
    return U16(d, at) | U16(d, at + 2) << 16;
}
std::int32_t I32(const QByteArray& d, qsizetype at) {
    return static_cast<std::int32_t>(U32(d, at));
}

struct DirEntry {
    int width;
    int bitCount;
    qsizetype offset;
    qsizetype bytes;
};

// The directory, or nothing when it does not describe entries that lie inside the data.
std::optional<std::vector<DirEntry>> ParseDirectory(const QByteArray& data) {
    if (data.size() < kDirHeaderBytes) return std::nullopt;
    if (U16(data, 0) != 0 || U16(data, 2) != 1) return std::nullopt;
    const qsizetype count = U16(data, 4);
    const qsizetype dirEnd = kDirHeaderBytes + count * kDirEntryBytes;
    if (count == 0 || dirEnd > data.size()) return std::nullopt;
    std::vector<DirEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = kDirHeaderBytes + i * kDirEntryBytes;
        const std::uint32_t width = U8(data, at);
        const std::uint32_t bytes = U32(data, at + 8);
        const std::uint32_t offset = U32(data, at + 12);
        if (bytes == 0 || offset < dirEnd ||
            std::uint64_t{offset} + bytes > static_cast<std::uint64_t>(data.size())) {
            return std::nullopt;
        }
        entries.push_back({width == 0 ? 256 : static_cast<int>(width),
                           static_cast<int>(U16(data, at + 6)), static_cast<qsizetype>(offset),
                           static_cast<qsizetype>(bytes)});
    }
    return entries;
}

const DirEntry& ChooseEntry(const std::vector<DirEntry>& entries, int targetPixels) {
    // a is better than b for the target.
    const auto better = [targetPixels](const DirEntry& a, const DirEntry& b) {
        const bool aFits = a.width >= targetPixels;
        const bool bFits = b.width >= targetPixels;
        if (aFits != bFits) return aFits;
        if (a.width != b.width) return aFits ? a.width < b.width : a.width > b.width;
        return a.bitCount > b.bitCount;
    };
    const DirEntry* best = &entries.front();
    for (const DirEntry& e : entries) {
        if (better(e, *best)) best = &e;
    }
    return *best;
}

// A BMP entry: BITMAPINFOHEADER with the doubled height, palette, colour rows and AND mask rows,
// both bottom-up with rows padded to 4 bytes.
std::optional<QImage> DecodeDib(const QByteArray& d) {
    if (d.size() < kDibHeaderBytes) return std::nullopt;
    const std::int64_t headerBytes = U32(d, 0);
    const std::int64_t width = I32(d, 4);
    const std::int64_t height = I32(d, 8) / 2;
    const std::uint32_t bits = U16(d, 14);
    const std::uint32_t compression = U32(d, 16);
    const std::uint32_t coloursUsed = U32(d, 32);
    if (headerBytes < kDibHeaderBytes || headerBytes > d.size()) return std::nullopt;
    if (width < 1 || width > kMaxDibSide || height < 1 || height > kMaxDibSide) {
        return std::nullopt;
    }
    if (compression != 0) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;

    std::vector<QRgb> palette;
    if (bits <= 8) {
        const std::uint32_t most = 1u << bits;
        const std::uint32_t n = coloursUsed == 0 ? most : coloursUsed;
        if (n > most) return std::nullopt;
        if (headerBytes + 4 * std::int64_t{n} > d.size()) return std::nullopt;
        for (std::uint32_t i = 0; i < n; ++i) {
            const qsizetype at = static_cast<qsizetype>(headerBytes + 4 * i);
            palette.push_back(qRgb(static_cast<int>(U8(d, at + 2)), static_cast<int>(U8(d, at + 1)),
                                   static_cast<int>(U8(d, at))));
        }
    }
    const std::int64_t pixelsAt = headerBytes + 4 * static_cast<std::int64_t>(palette.size());
    const std::int64_t stride = (width * bits + 31) / 32 * 4;
    const std::int64_t maskAt = pixelsAt + stride * height;
    const std::int64_t maskStride = (width + 31) / 32 * 4;
    if (maskAt > d.size()) return std::nullopt;
    const bool hasMask = maskAt + maskStride * height <= d.size();

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    if (image.isNull()) return std::nullopt;
    bool anyAlpha = false;
    for (std::int64_t row = 0; row < height; ++row) {
        const std::int64_t rowAt = pixelsAt + row * stride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(height - 1 - row)));
        for (std::int64_t x = 0; x < width; ++x) {
            QRgb pixel;
            if (bits == 32) {
                const qsizetype at = static_cast<qsizetype>(rowAt + 4 * x);
                pixel = qRgba(static_cast<int>(U8(d, at + 2)), static_cast<int>(U8(d, at + 1)),
                              static_cast<int>(U8(d, at)), static_cast<int>(U8(d, at + 3)));
                anyAlpha = anyAlpha || qAlpha(pixel) != 0;
            } else if (bits == 24) {
                const qsizetype at = static_cast<qsizetype>(rowAt + 3 * x);
                pixel = qRgb(static_cast<int>(U8(d, at + 2)), static_cast<int>(U8(d, at + 1)),
                             static_cast<int>(U8(d, at)));
            } else {
                const std::int64_t bitAt = x * bits;
                const std::uint32_t byte = U8(d, static_cast<qsizetype>(rowAt + bitAt / 8));
                const std::uint32_t shift = 8 - bits - static_cast<std::uint32_t>(bitAt % 8);
                const std::uint32_t index = (byte >> shift) & ((1u << bits) - 1);
                pixel = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            }
            line[x] = pixel;
        }
    }
    // 32-bit entries with an alpha channel carry their own transparency; the others (and 32-bit
    // entries whose alpha is all zero) take it from the AND mask.
    const bool useMask = bits != 32 || !anyAlpha;
    if (!useMask) return image;
    for (std::int64_t row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(height - 1 - row)));
        for (std::int64_t x = 0; x < width; ++x) {
            const bool clear =
                hasMask &&
                (U8(d, static_cast<qsizetype>(maskAt + row * maskStride + x / 8)) >> (7 - x % 8) &
                 1) != 0;
            line[x] = clear ? qRgba(0, 0, 0, 0) : (line[x] | 0xff000000u);
        }
    }
    return image;
}

std::optional<QImage> DecodeEntry(const QByteArray& bytes) {
    if (bytes.startsWith(QByteArrayView(kPngSignature, kPngSignatureBytes))) {
        QImage image;
        if (!image.loadFromData(bytes, "PNG")) return std::nullopt;
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    return DecodeDib(bytes);
}

void PutU16(QByteArray& out, std::uint32_t v) {
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>(v >> 8 & 0xff));
}
void PutU32(QByteArray& out, std::uint32_t v) {
    PutU16(out, v & 0xffff);
    PutU16(out, v >> 16);
}

QByteArray EncodePng(const QImage& image) {
    QImage copy = image;
    copy.setDotsPerMeterX(kDotsPerMeter);
    copy.setDotsPerMeterY(kDotsPerMeter);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!copy.save(&buffer, "PNG")) return {};
    return out;
}

QByteArray EncodeDib(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    const int maskStride = (w + 31) / 32 * 4;
    QByteArray out;
    PutU32(out, kDibHeaderBytes);
    PutU32(out, static_cast<std::uint32_t>(w));
    PutU32(out, static_cast<std::uint32_t>(2 * h));
    PutU16(out, 1);   // planes
    PutU16(out, 32);  // bits per pixel
    PutU32(out, 0);   // BI_RGB
    PutU32(out, static_cast<std::uint32_t>((4 * w + maskStride) * h));
    for (int i = 0; i < 4; ++i) PutU32(out, 0);  // resolution, colours used and important
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(static_cast<char>(qBlue(line[x])));
            out.append(static_cast<char>(qGreen(line[x])));
            out.append(static_cast<char>(qRed(line[x])));
            out.append(static_cast<char>(qAlpha(line[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) == 0) mask[x / 8] = static_cast<char>(mask[x / 8] | 0x80 >> x % 8);
        }
        out.append(mask);
    }
    return out;
}

}  // namespace

std::optional<QImage> ReadIcoBestFromData(const QByteArray& data, int targetPixels) {
    const auto entries = ParseDirectory(data);
    if (!entries) return std::nullopt;
    const DirEntry& e = ChooseEntry(*entries, targetPixels);
    return DecodeEntry(data.sliced(e.offset, e.bytes));
}

std::optional<QImage> ReadIcoBest(const QString& path, int targetPixels) {
    // Only a regular file is opened: a pipe or device under that name would block the read.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return std::nullopt;
    const QByteArray data = file.read(kMaxFileBytes + 1);
    if (data.size() > kMaxFileBytes) return std::nullopt;
    return ReadIcoBestFromData(data, targetPixels);
}

bool WriteIco(const QString& path, const QList<QImage>& images) {
    if (images.isEmpty() || images.size() > 0xffff) return false;
    QList<QByteArray> blobs;
    QByteArray directory;
    PutU16(directory, 0);
    PutU16(directory, 1);  // icon
    PutU16(directory, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset =
        kDirHeaderBytes + kDirEntryBytes * static_cast<std::uint32_t>(images.size());
    for (const QImage& source : images) {
        if (source.isNull() || source.width() > kMaxIcoEntrySide ||
            source.height() > kMaxIcoEntrySide) {
            return false;
        }
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        const bool png = image.width() >= kPngEntryFromSide || image.height() >= kPngEntryFromSide;
        QByteArray blob = png ? EncodePng(image) : EncodeDib(image);
        if (blob.isEmpty()) return false;
        directory.append(static_cast<char>(image.width() & 0xff));  // 256 is written as 0
        directory.append(static_cast<char>(image.height() & 0xff));
        directory.append('\0');  // colour count: not paletted
        directory.append('\0');  // reserved
        PutU16(directory, 1);    // planes
        PutU16(directory, 32);   // bits per pixel
        PutU32(directory, static_cast<std::uint32_t>(blob.size()));
        PutU32(directory, offset);
        offset += static_cast<std::uint32_t>(blob.size());
        blobs.append(std::move(blob));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(directory);
    for (const QByteArray& blob : blobs) file.write(blob);
    return file.commit();
}

}  // namespace velmora::assets
