// SPDX-License-Identifier: MIT
#pragma once
// The program's Japanese fonts, with stand-ins where the originals are not installed.

#include <QFont>

namespace velmora::ui {

enum class FontFace {
    Gothic,
    PGothic
};  // fixed-pitch "ＭＳ ゴシック", proportional "ＭＳ Ｐゴシック"

// The font in the given point size: the MS font where installed, else IPA Gothic / IPA P Gothic,
// else any font that covers Japanese, so no text shows as boxes.
QFont JapaneseFont(FontFace face, double pointSize, bool bold = false);

}  // namespace velmora::ui
