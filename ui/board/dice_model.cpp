// SPDX-License-Identifier: MIT
#include "ui/board/dice_model.h"

#include <QLoggingCategory>
#include <algorithm>
#include <stdexcept>

namespace velmora::ui {

Q_LOGGING_CATEGORY(lcDice, "velmora.ui.dice")

DiceModel::DiceModel(AppState& app, RandomSource& random, DiceTimer& timer, DiceFeedback& feedback,
                     QObject* parent)
    : QObject(parent),
      app_(app),
      random_(random),
      timer_(timer),
      feedback_(feedback),
      animation_(*this) {
    shown_.fill(-1);
}

void DiceModel::Roll() {
    lastRollComplete_ = false;
    rolling_ = true;
    ++rolls_;
    try {
        velmora::RollDice(app_, faces_, random_, *this, locks_);
    } catch (const std::runtime_error&) {
        rolling_ = false;
        emit changed();  // the dice drawn before the failure show their new faces
        throw;
    }
}

void DiceModel::RebuildRoll() {
    // The locks end even when the roll fails; its changed() shows that.
    locks_.Clear();
    Roll();
    Stopped();
}

bool DiceModel::ToggleLock(int die) {
    if (die < 0 || die >= kDiceSlots) return false;
    if (!locks_.Locked(die)) {
        // Locked at the face it shows, also in the middle of a roll.
        const int face = shown_[static_cast<std::size_t>(die)];
        if (face < 0) return false;
        faces_[static_cast<std::size_t>(die)] = static_cast<std::uint8_t>(face);
    }
    locks_.Toggle(die);
    emit changed();
    return true;
}

void DiceModel::UnlockAll() {
    if (!locks_.Any()) return;
    locks_.Clear();
    emit changed();
}

int DiceModel::Face(int die) const {
    if (die < 0 || die >= kDiceSlots) return -1;
    return shown_[static_cast<std::size_t>(die)];
}

std::uint32_t DiceModel::ShownRoll(int die) const {
    if (die < 0 || die >= kDiceSlots) return 0;
    return shownRoll_[static_cast<std::size_t>(die)];
}

int DiceModel::DiceInUse() const {
    return std::clamp<int>(app_.CurrentSettings.DiceCount, 0, kDiceSlots);
}

FaceRange DiceModel::DrawnRange() const {
    const DiceSettings& s = app_.CurrentSettings;
    return DrawnFaceRange(s.MinFace, s.MaxFace);
}

std::string DiceModel::CurrentResult() const {
    return FormatResult(faces_, app_.CurrentSettings.DiceCount, app_.RollTotal);
}

void DiceModel::Beep() {
    feedback_.Beep();
}

void DiceModel::ShowFace(int die, int face) {
    // The roll only shows faces that have a picture, on dice that exist.
    if (die < 0 || die >= kDiceSlots || face < 0 || face >= kFaceValues) return;
    shown_[static_cast<std::size_t>(die)] = static_cast<std::int8_t>(face);
    shownRoll_[static_cast<std::size_t>(die)] = rolls_;
}

void DiceModel::SetTotalText(const std::string& text) {
    totalText_ = QString::fromStdString(text);
}

void DiceModel::PumpEvents() {
    // The roll's own pump ends it complete; the animation pumps again after a stop.
    if (rolling_) {
        rolling_ = false;
        lastRollComplete_ = true;
        emit changed();
    }
    feedback_.PumpEvents();
}

void DiceModel::SetTimerOn(bool on) {
    if (on) {
        if (!timer_.IsOn()) timer_.SetOn(true);  // a running timer keeps its schedule
        return;
    }
    if (!timer_.IsOn()) return;  // a reset while nothing rolled
    timer_.SetOn(false);
    Stopped();
}

void DiceModel::RollFailed(const char* what) {
    qCWarning(lcDice) << "a roll failed and the dice stopped:" << what;
}

void DiceModel::Quit() {
    feedback_.Quit();
}

void DiceModel::Stopped() {
    ++stops_;
    if (lastRollComplete_) {
        const DiceSettings& s = app_.CurrentSettings;
        lastRecord_ =
            MakeRecord(feedback_.SecondOfDay(), faces_, locks_, s.DiceCount, app_.RollTotal);
        // The history's line without its time.
        const std::string line = FormatRecord(lastRecord_);
        result_ = QString::fromStdString(line.substr(line.find(' ') + 1));
    }
    emit stopped();
}

}  // namespace velmora::ui
