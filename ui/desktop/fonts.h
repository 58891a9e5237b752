// SPDX-License-Identifier: MIT
#pragma once
// The program's Japanese fonts, with stand-ins where the originals are not installed.

#include <QFont>
#include <QFontMetrics>
#include <functional>

namespace velmora::ui {

enum class FontFace {
    Gothic,
    PGothic
};  // fixed-pitch "ＭＳ ゴシック", proportional "ＭＳ Ｐゴシック"

// The font in the given point size: the MS font where installed, else IPA Gothic / IPA P Gothic,
// else any font that covers Japanese, so no text shows as boxes.
QFont JapaneseFont(FontFace face, double pointSize, bool bold = false);

// font, its size taken down by step while it is over least and width (a text's width in the
// given metrics) is over room.
QFont FitToWidth(QFont font, double least, double step, int room,
                 const std::function<int(const QFontMetrics&)>& width);

}  // namespace velmora::ui
