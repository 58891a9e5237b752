#pragma once
// Reading and writing Windows icon (.ico) files.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

namespace velmora::assets {

// The entry of an icon file that suits a picture targetPixels wide: the smallest entry at least
// targetPixels wide, else the widest; among entries of equal width the one with more bits per
// pixel, then the first. Entries may be PNG or BMP (1, 4, 8, 24 or 32 bits per pixel,
// uncompressed, AND mask optional). The picture comes back as Format_ARGB32. nullopt for a missing
// or unreadable file, a directory that does not fit the file, or a chosen entry that does not
// decode. Safe on any bytes.
std::optional<QImage> ReadIcoBest(const QString& path, int targetPixels);

// The same on the bytes of an icon file.
std::optional<QImage> ReadIcoBestFromData(const QByteArray& data, int targetPixels);

// Largest side of an entry WriteIco accepts.
inline constexpr int kMaxIcoEntrySide = 256;
// Entries this wide or high are written as PNG, smaller ones as BMP.
inline constexpr int kPngEntryFromSide = 64;

// Writes images as an icon file, one entry each in list order: an image at least
// kPngEntryFromSide wide or high as a PNG entry, a smaller one as a 32-bit BMP entry with its AND
// mask. The file is replaced as a whole. false, and path left as it was, for an empty list, a
// null image, a side outside 1 to 256 or a failed write.
bool WriteIco(const QString& path, const QList<QImage>& images);

}  // namespace velmora::assets
