// SPDX-License-Identifier: MIT
#include "ui/board/dice_model.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <stdexcept>

namespace velmora::ui {

// Rolls either the table or an expression through one pointer, rolled_, and ties the result to the
// locks, the timer and the signals. A roll reports back through Shown and Completed while it runs,
// which number the dice and take the total. A stop, from the timer going off or from RebuildRoll,
// then turns the completed roll into a result and its records. State is set before the signal that
// tells of it, since handlers read the model back.
Q_LOGGING_CATEGORY(lcDice, "velmora.ui.dice")

DiceModel::DiceModel(AppState& app, RandomSource& random, DiceTimer& timer, DiceFeedback& feedback,
                     QObject* parent)
    : QObject(parent),
      app_(app),
      timer_(timer),
      feedback_(feedback),
      animation_(*this),
      table_(app, random) {}

DiceModel::~DiceModel() = default;

void DiceModel::Roll() {
    lastRollComplete_ = false;
    rolling_ = true;
    // Counted before the dice roll, so that Shown stamps them with this roll's number: in roll 3 a
    // die reported gets 3, and one not reported keeps its earlier number and so its picture.
    ++rolls_;
    try {
        rolled_->Roll(locks_, *this);
    } catch (const std::runtime_error&) {
        rolling_ = false;
        emit changed();  // the dice drawn before the failure show their new faces
        throw;
    }
}

void DiceModel::RebuildRoll() {
    // The locks end even when the roll fails; its changed() shows that.
    if (locks_.Any()) {
        locks_.Clear();
        emit locksChanged();
    }
    // A throw here skips Stopped, so neither the stop count nor stopped() moves.
    Roll();
    Stopped();
}

void DiceModel::Beep() {
    feedback_.Beep();
}

void DiceModel::Shown(int die) {
    if (die >= 0 && die < kBoardDice) shownRoll_[static_cast<std::size_t>(die)] = rolls_;
}

void DiceModel::Completed(const QString& total) {
    // Only a roll begun by Roll and not yet completed or failed may set the total.
    if (!rolling_) return;
    rolling_ = false;
    lastRollComplete_ = true;
    totalText_ = total;
    // The window places the dice before the board takes their new looks.
    if (rolled_->Arrangement() != planned_) emit arrangementChanged();
    emit changed();
}

void DiceModel::Use(std::unique_ptr<ExpressionDice> next) {
    // Whole before anyone is told: a handler asks the expression as well as the dice.
    expression_ = std::move(next);
    // The assignment above destroyed the previous expression, so rolled_ must be redirected before
    // anything reads it.
    rolled_ = expression_ ? static_cast<RolledDice*>(expression_.get()) : &table_;
    locks_.Clear();
    emit locksChanged();
    emit changed();
}

void DiceModel::UseExpression(const notation::Expression& expression) {
    Use(std::make_unique<ExpressionDice>(app_, expression, diceRandom_));
}

void DiceModel::UseTable() {
    // With the table already in use its locks stay and no signal goes out.
    if (!expression_) return;
    Use(nullptr);
}

std::optional<notation::Expression> DiceModel::Expression() const {
    if (!expression_) return std::nullopt;
    return expression_->Expression();
}

std::vector<std::optional<notation::HeldChain>> DiceModel::HeldChains() const {
    if (!expression_) return {};
    return expression_->HeldChains(locks_);
}

QString DiceModel::Source() const {
    return expression_ ? QString::fromStdString(expression_->Expression().Source()) : QString();
}

const notation::RollResult& DiceModel::ExpressionRoll() const {
    static const notation::RollResult none;
    return expression_ ? expression_->Result() : none;
}

bool DiceModel::DieLocked(int die) const {
    return locks_.Locked(rolled_->LockOf(die));
}

QString DiceModel::DieName(int die, const QString& also) const {
    QStringList words = rolled_->DieWords(die);
    if (words.isEmpty()) return {};
    if (DieLocked(die))
        words << QCoreApplication::translate("Accessibility", "ロック", "a die's state");
    if (!also.isEmpty()) words << also;
    // The face alone needs no joining; "1", "dropped" and an also of "x" give "1" as %1 and
    // "dropped, x" as %2.
    if (words.size() == 1) return words.front();
    // The face and what marks it, whole, so that a language can order them as it reads.
    return QCoreApplication::translate("Accessibility", "%1, %2")
        .arg(words.front(), words.mid(1).join(QCoreApplication::translate("Accessibility", ", ")));
}

bool DiceModel::ToggleLock(int die) {
    const int lock = rolled_->LockOf(die);
    if (lock < 0) return false;
    // Hold is asked only when locking; its refusal leaves the locks as they were, without a
    // signal.
    if (!locks_.Locked(lock) && !rolled_->Hold(die)) return false;
    locks_.Toggle(lock);
    emit locksChanged();
    emit changed();
    return true;
}

void DiceModel::UnlockAll() {
    if (!locks_.Any()) return;
    locks_.Clear();
    emit locksChanged();
    emit changed();
}

BoardPlan DiceModel::Plan(const BoardRoom& room) {
    // Kept for Completed to compare with: until Plan is called again, each roll that ends in
    // another arrangement emits arrangementChanged().
    planned_ = rolled_->Arrangement();
    return rolled_->Plan(room);
}

std::uint32_t DiceModel::ShownRoll(int die) const {
    if (die < 0 || die >= kBoardDice) return 0;
    return shownRoll_[static_cast<std::size_t>(die)];
}

void DiceModel::RecordStop(StopRecorder& recorder) const {
    // After a failed roll lastRecords_ still holds an earlier stop's records, which must not be
    // handed over again.
    if (!lastRollComplete_) return;
    for (const RollRecord& record : lastRecords_) recorder.Stopped(record);
}

const RollRecord& DiceModel::LastRecord() const {
    static const RollRecord none;
    return lastRecords_.empty() ? none : lastRecords_.front();
}

void DiceModel::SetTimerOn(bool on) {
    if (on) {
        if (!timer_.IsOn()) timer_.SetOn(true);  // a running timer keeps its schedule
        return;
    }
    if (!timer_.IsOn()) return;  // a reset while nothing rolled
    // Off before Stopped, so that handlers of stopped() find the timer off.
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
    // A stop after a failed roll is still counted and signalled, but the earlier result and
    // records stay.
    if (lastRollComplete_) {
        result_ = rolled_->StoppedResult(locks_, feedback_.LocalTime(), lastRecords_);
    }
    emit stopped();
}

}  // namespace velmora::ui
