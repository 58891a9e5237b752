// SPDX-License-Identifier: MIT
#pragma once
// The main window's parts, found by their object names as the window names them.

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtGlobal>

#include "ui/board/board_area.h"
#include "ui/board/dice_model.h"
#include "ui/widgets/history_model.h"
#include "ui/windows/frmDice.h"
#include "ui/windows/frmHistory.h"

namespace velmora::test {

// The window's part of type T and that name; a missing part ends the test program, since every
// test of the main window needs the parts it asks for.
template <class T>
T& PartOf(const QObject& window, const char* name) {
    T* part = window.findChild<T*>(QString::fromLatin1(name));
    if (part == nullptr) qFatal("the main window has no part named %s", name);
    return *part;
}

inline ui::DiceModel& DiceOf(const ui::frmDice& w) {
    return PartOf<ui::DiceModel>(w, "diceModel");
}
inline ui::BoardArea* BoardOf(const ui::frmDice& w) {
    return &PartOf<ui::BoardArea>(w, "board");
}
inline QLabel* TotalLabelOf(const ui::frmDice& w) {
    return &PartOf<QLabel>(w, "lblTotal");
}
inline QPushButton* StopButtonOf(const ui::frmDice& w) {
    return &PartOf<QPushButton>(w, "cmdStop");
}
inline const QTimer& TimerOf(const ui::frmDice& w) {
    return PartOf<QTimer>(w, "tmrDice");
}
inline QMenu* BoardMenuOf(const ui::frmDice& w) {
    return &PartOf<QMenu>(w, "mnuBoard");
}
inline const ui::HistoryModel& HistoryOf(const ui::frmDice& w) {
    return PartOf<ui::HistoryModel>(w, "historyModel");
}
// The History window once it has been opened, else null.
inline ui::frmHistory* HistoryWindowOf(const ui::frmDice& w) {
    return w.findChild<ui::frmHistory*>(QStringLiteral("frmHistory"));
}

}  // namespace velmora::test
