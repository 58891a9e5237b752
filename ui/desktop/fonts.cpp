// SPDX-License-Identifier: MIT
#include "ui/desktop/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace velmora::ui {

namespace {

QStringList FamiliesFor(FontFace face) {
    QStringList wanted;
    if (face == FontFace::Gothic) {
        wanted << QStringLiteral("ＭＳ ゴシック") << QStringLiteral("MS Gothic")
               << QStringLiteral("IPAGothic") << QStringLiteral("IPAゴシック");
    } else {
        wanted << QStringLiteral("ＭＳ Ｐゴシック") << QStringLiteral("MS PGothic")
               << QStringLiteral("IPAPGothic") << QStringLiteral("IPA Pゴシック");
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

}  // namespace velmora::ui
