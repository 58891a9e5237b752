// SPDX-License-Identifier: MIT
#pragma once
// What the benches of the windows share: their clock, their verdicts, their medians and the
// program folder they start in. Needs VELMORA_SHIPPED_ICONS_DIR, the icons the build made.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace velmora::bench {

// Started by the bench's main.
inline QElapsedTimer& Clock() {
    static QElapsedTimer clock;
    return clock;
}

inline double NowMs() {
    return static_cast<double>(Clock().nsecsElapsed()) / 1e6;
}

inline const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// The value at the p-th fraction of the sorted values, the nearest one; `none` without values.
inline double Percentile(std::vector<double> values, double p, double none = 0) {
    if (values.empty()) return none;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// A program folder in dir with the icons the build made (the built-in pictures serve without
// them): the number of icons copied, -1 when the folders cannot be made.
inline qsizetype PrepareProgramFolder(const QTemporaryDir& dir) {
    QDir root(dir.path());
    if (!root.mkpath(QStringLiteral("icons")) || !root.mkpath(QStringLiteral("dat"))) return -1;
    const QDir shipped(QStringLiteral(VELMORA_SHIPPED_ICONS_DIR));
    const QStringList icons = shipped.entryList({QStringLiteral("*.ico")}, QDir::Files);
    for (const QString& name : icons) {
        QFile::copy(shipped.filePath(name), root.filePath(QStringLiteral("icons/") + name));
    }
    return icons.size();
}

}  // namespace velmora::bench
