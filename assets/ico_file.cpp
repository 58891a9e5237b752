// SPDX-License-Identifier: MIT
#include "assets/ico_file.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPixelFormat>
#include <QSaveFile>
#include <cstdint>

#include "assets/assets_logging.h"

namespace velmora::assets {

Q_LOGGING_CATEGORY(lcIcoFile, "velmora.assets.ico")

namespace {

// Whether Qt can read icon files here; a missing plugin is reported once.
bool HaveIconPlugin() {
    static const bool have = [] {
        const bool found = QImageReader::supportedImageFormats().contains("ico");
        if (!found) {
            qCWarning(lcIcoFile,
                      "Qt's icon image plugin is missing: the dice show their built-in "
                      "pictures");
        }
        return found;
    }();
    return have;
}

// What Qt's decoders may allocate for one entry, in megabytes: a 1024 x 1024 picture at 8 bytes a
// pixel. Each decoder checks it against the size in the entry's own header before decoding.
constexpr int kDecodeLimitMegabytes = 8;

// Sets Qt's decoding allocation limit for one read and puts the previous one back.
class DecodeLimit {
  public:
    DecodeLimit() : previous_(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(kDecodeLimitMegabytes);
    }
    ~DecodeLimit() { QImageReader::setAllocationLimit(previous_); }
    DecodeLimit(const DecodeLimit&) = delete;
    DecodeLimit& operator=(const DecodeLimit&) = delete;

  private:
    int previous_;
};

// An entry as the directory describes it.
struct Entry {
    QSize size;
    int depthRank;  // more colour information ranks higher
};

int FormatRank(QImage::Format format) {
    const QPixelFormat pixel = QImage::toPixelFormat(format);
    return static_cast<int>(pixel.bitsPerPixel()) * 2 +
           (pixel.alphaUsage() == QPixelFormat::UsesAlpha ? 1 : 0);
}

// a is better than b for the target: the smallest width at least the target, else the widest;
// then the deeper entry. Ties keep the earlier entry.
bool Better(const Entry& a, const Entry& b, int targetPixels) {
    const bool aFits = a.size.width() >= targetPixels;
    const bool bFits = b.size.width() >= targetPixels;
    if (aFits != bFits) return aFits;
    if (a.size.width() != b.size.width()) {
        return aFits ? a.size.width() < b.size.width() : a.size.width() > b.size.width();
    }
    return a.depthRank > b.depthRank;
}
constexpr int kDirHeaderBytes = 6;
constexpr int kDirEntryBytes = 16;
constexpr int kDibHeaderBytes = 40;
// Written into PNG entries so that the files do not depend on the screen of the machine.
constexpr int kDotsPerMeter = 3780;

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
    if (!HaveIconPlugin()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    // Only the icon format: a PNG or BMP file named .ico is not an icon.
    QImageReader reader(&buffer, "ico");
    reader.setAutoDetectImageFormat(false);
    const int count = reader.imageCount();
    if (count <= 0) return std::nullopt;

    // The directory's claims, entry by entry, before anything is decoded.
    int best = -1;
    Entry bestEntry{};
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i)) return std::nullopt;
        const Entry entry{reader.size(), FormatRank(reader.imageFormat())};
        if (!entry.size.isValid()) return std::nullopt;
        if (best < 0 || Better(entry, bestEntry, targetPixels)) {
            best = i;
            bestEntry = entry;
        }
    }
    if (bestEntry.size.width() > kMaxReadSide || bestEntry.size.height() > kMaxReadSide) {
        return std::nullopt;
    }
    if (!reader.jumpToImage(best)) return std::nullopt;
    QImage image;
    {
        const DecodeLimit limit;
        if (!reader.read(&image)) return std::nullopt;
    }
    // An entry's PNG may hold a picture of any size, whatever the directory says.
    if (image.isNull() || image.width() > kMaxReadSide || image.height() > kMaxReadSide) {
        return std::nullopt;
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

namespace {

std::optional<QByteArray> ReadIcoFile(const QString& path) {
    // Only a regular file is opened: a pipe or device under that name would block the read.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxIcoFileBytes) return std::nullopt;
    QByteArray data = file.read(kMaxIcoFileBytes + 1);
    if (data.size() > kMaxIcoFileBytes) return std::nullopt;
    return data;
}

}  // namespace

std::optional<QImage> ReadIcoBest(const QString& path, int targetPixels) {
    const std::optional<QByteArray> data = ReadIcoFile(path);
    if (!data) return std::nullopt;
    return ReadIcoBestFromData(*data, targetPixels);
}

std::optional<QImage> IconFileCache::Best(const QString& path, int targetPixels) {
    const QFileInfo info(path);
    const QString key = QStringLiteral("%1\n%2\n%3")
                            .arg(info.absoluteFilePath())
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(info.size());
    return Best(key, targetPixels, [&] { return ReadIcoFile(path); });
}

std::optional<QImage> IconFileCache::Best(const QString& key, int targetPixels,
                                          const std::function<std::optional<QByteArray>()>& read) {
    const QString sized = key + QStringLiteral("\n%1").arg(targetPixels);
    const auto found = decoded_.constFind(sized);
    if (found != decoded_.constEnd()) return *found;
    const std::optional<QByteArray> bytes = read();
    std::optional<QImage> image;
    if (bytes) image = ReadIcoBestFromData(*bytes, targetPixels);
    decoded_.insert(sized, image);
    return image;
}

// Our own writer: Qt's writes one image per icon file, and the shipped files hold several sizes.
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

QByteArray IcoHoldingPng(const QByteArray& png) {
    QByteArray ico;
    PutU16(ico, 0);
    PutU16(ico, 1);       // icon
    PutU16(ico, 1);       // one entry
    ico.append(4, '\0');  // 256 x 256, not paletted, reserved
    PutU16(ico, 1);       // planes
    PutU16(ico, 32);      // bits per pixel
    PutU32(ico, static_cast<std::uint32_t>(png.size()));
    PutU32(ico, kDirHeaderBytes + kDirEntryBytes);
    return ico + png;
}

}  // namespace velmora::assets
