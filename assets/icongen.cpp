// SPDX-License-Identifier: MIT
// Build tool: writes the shipped icon files sai00..sai20 and num00..num20 into a folder, or the
// application icon into an icon theme folder.
//
//   velmora_icongen <icons-folder> [--sheet <file.png>]
//   velmora_icongen --application-icon <theme-folder> <icon-name>
//
// --application-icon writes <theme-folder>/<N>x<N>/apps/<icon-name>.png for every size the
// desktop's icon theme gets.
// --sheet also writes a contact sheet of the files just written, read back at 16, 24, 32, 48 and
// 128 pixels, and of the built-in pictures at 4x and 1x, for looking the pictures over.
//
// Only QImage painting and no text is used, so no application object, display or font is needed
// and the files come out the same on every machine.

#include <QDir>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <cstdio>
#include <optional>

#include "assets/face_pictures.h"
#include "assets/ico_file.h"

namespace {

using velmora::assets::FaceStyle;

constexpr int kFaces = 21;
constexpr FaceStyle kStyles[] = {FaceStyle::Pips, FaceStyle::Number};

QString IconPath(const QString& dir, int face, FaceStyle style) {
    return dir + QLatin1Char('/') + velmora::assets::IconFileName(face, style) +
           QStringLiteral(".ico");
}

bool WriteIcons(const QString& dir) {
    for (int face = 0; face < kFaces; ++face) {
        for (const FaceStyle style : kStyles) {
            QList<QImage> entries;
            for (const int pixels : velmora::assets::kIconSizes) {
                entries.append(velmora::assets::RenderFace(face, style, pixels));
            }
            const QString path = IconPath(dir, face, style);
            if (!velmora::assets::WriteIco(path, entries)) {
                std::fprintf(stderr, "velmora_icongen: cannot write %s\n", qPrintable(path));
                return false;
            }
        }
    }
    return true;
}

bool WriteSheet(const QString& dir, const QString& sheetPath) {
    constexpr int kGap = 8;
    constexpr int kBig = 128;
    constexpr int kRowSizes[] = {16, 24, 32, 48, kBig};
    int height = kGap;
    for (const int size : kRowSizes) height += 2 * (size + kGap);
    height +=
        (4 * velmora::assets::kBuiltInPixels + kGap) + (velmora::assets::kBuiltInPixels + kGap);
    QImage sheet(kGap + kFaces * (kBig + kGap), height, QImage::Format_ARGB32);
    sheet.fill(QColor(192, 192, 192));
    QPainter painter(&sheet);
    int top = kGap;
    for (const int size : kRowSizes) {
        for (const FaceStyle style : kStyles) {
            for (int face = 0; face < kFaces; ++face) {
                const std::optional<QImage> icon =
                    velmora::assets::ReadIcoBest(IconPath(dir, face, style), size);
                if (!icon) {
                    std::fprintf(stderr, "velmora_icongen: cannot read back %s\n",
                                 qPrintable(IconPath(dir, face, style)));
                    return false;
                }
                painter.drawImage(kGap + face * (kBig + kGap), top, *icon);
            }
            top += size + kGap;
        }
    }
    for (const int scale : {4, 1}) {
        const int side = scale * velmora::assets::kBuiltInPixels;
        for (int face = 0; face < kFaces; ++face) {
            painter.drawImage(kGap + face * (kBig + kGap), top,
                              velmora::assets::BuiltInFace(face).scaled(
                                  side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
        top += side + kGap;
    }
    painter.end();
    if (!sheet.save(sheetPath, "PNG")) {
        std::fprintf(stderr, "velmora_icongen: cannot write %s\n", qPrintable(sheetPath));
        return false;
    }
    return true;
}

bool WriteApplicationIcons(const QString& themeDir, const QString& name) {
    for (const int pixels : velmora::assets::kApplicationIconSizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(themeDir).arg(pixels);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir().mkpath(dir) || !velmora::assets::ApplicationIcon(pixels).save(path, "PNG")) {
            std::fprintf(stderr, "velmora_icongen: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--application-icon")) {
        return WriteApplicationIcons(QString::fromLocal8Bit(argv[2]),
                                     QString::fromLocal8Bit(argv[3]))
                   ? 0
                   : 1;
    }
    const bool withSheet =
        argc == 4 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("--sheet");
    if (argc != 2 && !withSheet) {
        std::fprintf(stderr,
                     "usage: velmora_icongen <icons-folder> [--sheet <file.png>]\n"
                     "       velmora_icongen --application-icon <theme-folder> <icon-name>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "velmora_icongen: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    if (!WriteIcons(dir)) return 1;
    if (withSheet && !WriteSheet(dir, QString::fromLocal8Bit(argv[3]))) return 1;
    return 0;
}
