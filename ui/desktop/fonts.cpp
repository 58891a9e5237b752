// SPDX-License-Identifier: MIT
#include "ui/desktop/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace velmora::ui {

namespace {

QStringList FamiliesFor(FontFace face) {
    QStringList wanted;
    if (face == FontFace::Gothic) {
        wanted << QStringLiteral("ＭＳ ゴシック")  // untranslated: a font family
               << QStringLiteral("MS Gothic") << QStringLiteral("IPAGothic")
               << QStringLiteral("IPAゴシック");  // untranslated: a font family
    } else {
        wanted << QStringLiteral("ＭＳ Ｐゴシック")  // untranslated: a font family
               << QStringLiteral("MS PGothic") << QStringLiteral("IPAPGothic")
               << QStringLiteral("IPA Pゴシック");  // untranslated: a font family
    }
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    for (const QString& family : wanted) {
        if (installed.contains(family)) found << family;
    }
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
        if (!found.contains(family)) found << family;
    }
    return found;
}

}  // namespace

QFont JapaneseFont(FontFace face, double pointSize, bool bold) {
    static const QStringList gothic = FamiliesFor(FontFace::Gothic);
    static const QStringList pgothic = FamiliesFor(FontFace::PGothic);
    QFont font;
    const QStringList& families = face == FontFace::Gothic ? gothic : pgothic;
    if (!families.isEmpty()) font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont FitToWidth(QFont font, double least, double step, int room,
                 const std::function<int(const QFontMetrics&)>& width) {
    while (font.pointSizeF() > least && width(QFontMetrics(font)) > room) {
        font.setPointSizeF(font.pointSizeF() - step);
    }
    return font;
}

}  // namespace velmora::ui
