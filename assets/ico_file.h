// SPDX-License-Identifier: MIT
#pragma once
// Reading and writing Windows icon (.ico) files.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace velmora::assets {

// Largest side of a picture the readers return; an entry larger than this is unreadable.
inline constexpr int kMaxReadSide = 1024;
// Largest icon file the readers take. No icon comes near it (a 256 x 256 entry at 32 bits is
// 262 KiB); a larger file named like one is not read, so it cannot stall the board.
inline constexpr qint64 kMaxIcoFileBytes = 64 * 1024 * 1024;

// The entry of an icon file that suits a picture targetPixels wide, read through Qt's icon
// plugin: the smallest entry at least targetPixels wide, else the widest; among entries of equal
// width the one with more bits per pixel, then the first. The picture comes back as
// Format_ARGB32. nullopt for a missing or unreadable file, a file that is not an icon, or a chosen
// entry that does not decode or is larger than kMaxReadSide on a side (judged from its header, so
// a huge picture costs no decoding). Safe on any bytes.
std::optional<QImage> ReadIcoBest(const QString& path, int targetPixels);

// The same on the bytes of an icon file.
std::optional<QImage> ReadIcoBestFromData(const QByteArray& data, int targetPixels);

// ReadIcoBest with each file decoded once for as long as the cache lives (one rebuild of the
// board, one opening of a dialog). A file is known by its path, modification time and size, so
// one that changed is read again.
class IconFileCache {
  public:
    std::optional<QImage> Best(const QString& path, int targetPixels);
    // The same for a file the caller reads itself (its name need not be UTF-8): key tells one
    // file and version from another, and read, called only for a new key, gives its bytes.
    std::optional<QImage> Best(const QString& key, int targetPixels,
                               const std::function<std::optional<QByteArray>()>& read);

  private:
    QHash<QString, std::optional<QImage>> decoded_;
};

// Largest side of an entry WriteIco accepts.
inline constexpr int kMaxIcoEntrySide = 256;
// Entries this wide or high are written as PNG, smaller ones as BMP.
inline constexpr int kPngEntryFromSide = 64;

// Writes images as an icon file, one entry each in list order: an image at least
// kPngEntryFromSide wide or high as a PNG entry, a smaller one as a 32-bit BMP entry with its AND
// mask. The file is replaced as a whole. false, and path left as it was, for an empty list, a
// null image, a side outside 1 to 256 or a failed write.
bool WriteIco(const QString& path, const QList<QImage>& images);

// An icon file of one entry that holds png as it is, whatever its size (the directory says
// 256 x 256): what the reader's tests and benchmarks feed it.
QByteArray IcoHoldingPng(const QByteArray& png);

}  // namespace velmora::assets
