// SPDX-License-Identifier: MIT
#pragma once
// The dice: what is rolled, the locks, the total, the animation and the record of every stop.
// The board paints it and the main window wires it to its controls.

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/notation.h"
#include "core/roll.h"
#include "core/roll_animation.h"
#include "core/roll_history.h"
#include "ui/board/rolled_dice.h"

namespace velmora::ui {

// The 50 ms timer whose ticks the owner hands to DiceModel::Tick.
class DiceTimer {
  public:
    virtual ~DiceTimer() = default;
    // Switching the timer on while it runs leaves it on its schedule.
    virtual void SetOn(bool on) = 0;
    virtual bool IsOn() const = 0;
};

// What a roll gives off beyond the dice themselves.
class DiceFeedback {
  public:
    virtual ~DiceFeedback() = default;
    virtual void Beep() = 0;
    // Ends the program at once.
    virtual void Quit() = 0;
    // The local time of a stop, for its record: seconds since 1970-01-01 00:00 as the local
    // clock reads them (RollRecord::time).
    virtual std::int64_t LocalTime() = 0;
};

// Rolls what is rolled: the table of app.CurrentSettings, or a dice expression. changed()
// follows every roll (also when the roll failed part way) and every change of a lock;
// locksChanged() every change of the locks or of what is rolled, and no roll (what HeldChains
// gives changes only then); arrangementChanged() comes before the changed() of a roll after
// which the dice no longer stand as last planned; stopped() follows every stop of the dice, once.
class DiceModel : public QObject, private AnimationPlatform, private RollSink {
    Q_OBJECT
  public:
    DiceModel(AppState& app, RandomSource& random, DiceTimer& timer, DiceFeedback& feedback,
              QObject* parent = nullptr);
    ~DiceModel() override;

    // The animation's events; Tick is the timer's.
    void Press() { animation_.Press(); }
    void Release() { animation_.Release(); }
    void QuitRequested() { animation_.QuitRequested(); }
    void Tick() { animation_.Tick(); }
    // Nothing held and the timer off, as after the window's start-up.
    void Reset() { animation_.Reset(); }
    const RollAnimation& Animation() const { return animation_; }

    // One roll of every unlocked die. Throws RollError or OverflowError outside the settings'
    // invariants, after changed(); the dice rolled before the failure keep their new faces.
    void Roll() override;
    // The roll that ends a rebuild of the board: every lock ends, every die takes a new face,
    // then the dice have stopped. Throws as Roll does, and then nothing has stopped.
    void RebuildRoll();

    // What is rolled: an expression from now on, or the table again. Either ends every lock;
    // neither rolls.
    void UseExpression(const notation::Expression& expression);
    void UseTable();
    bool UsingExpression() const { return expression_ != nullptr; }
    // The expression on the board, none for the table.
    std::optional<notation::Expression> Expression() const;
    // The expression as written (without its spaces); empty for the table.
    QString Source() const;
    // The expression's last roll; empty for the table.
    const notation::RollResult& ExpressionRoll() const;
    // The expression's locked dice by slot, each with the chain it keeps (the odds given them
    // are asked with these); empty for the table.
    std::vector<std::optional<notation::HeldChain>> HeldChains() const;
    // The expression's dice come from their own generator; a test seeds it.
    void SeedExpressionDice(std::uint64_t seed) { diceRandom_ = notation::DiceRng(seed); }

    // The dice on the board: the table's in use, or the expression's last roll (at most
    // kBoardDice), and how die i looks.
    int ShownDice() const { return rolled_->ShownDice(); }
    DieLook Look(int die) const { return rolled_->Look(die); }
    bool DieLocked(int die) const;
    // Die i for assistive technology: "4", "4, locked", "1, dropped", "6, exploded", "2, added",
    // "3, rerolled from 1"; empty for a die that shows nothing.
    QString DieName(int die, const QString& also = {}) const;

    // Locks an unlocked die at the face it shows, or unlocks a locked one; a die that shows no
    // face has nothing to keep, nor has a die an explosion added (it follows its die). Returns
    // whether the lock changed.
    bool ToggleLock(int die);
    void UnlockAll();
    const DiceLocks& Locks() const { return locks_; }

    // Where the dice stand in the room the window gives; a roll that changes it is told by
    // arrangementChanged().
    BoardPlan Plan(const BoardRoom& room);
    // The faces that need a picture.
    FaceRange PictureFaces() const { return rolled_->PictureFaces(); }

    // The table's faces as the roll stored them (Faces) and as shown (Face: -1 for a die never
    // shown). ShownRoll(die) changes each time the die is shown a face, so that a view takes a
    // new picture only for a die that rolled.
    const FaceArray& Faces() const { return table_.Faces(); }
    int Face(int die) const { return table_.Face(die); }
    std::uint32_t ShownRoll(int die) const;
    // The table's dice in use, 0..100.
    int DiceInUse() const { return table_.DiceInUse(); }
    // The total text of the last roll that completed ("0", "13"); empty before the first.
    const QString& TotalText() const { return totalText_; }
    // The faces a fair roll of the table draws, which the tally of the stopped rolls counts.
    FaceRange DrawnRange() const { return table_.DrawnRange(); }

    // Whether the last roll completed; a failed one leaves no result and no record.
    bool LastRollComplete() const { return lastRollComplete_; }
    // The last stopped result ("3, [4], 6 = 13") and its record for the history; both are
    // made at a stop after a complete roll.
    const QString& Result() const { return result_; }
    const RollRecord& LastRecord() const;
    // Every record of the last stop: an expression repeated has one a repetition.
    const std::vector<RollRecord>& LastRecords() const { return lastRecords_; }
    // Hands the last stopped roll to the history; nothing after a failed roll.
    void RecordStop(StopRecorder& recorder) const;
    // The result of the faces as they stand ("3, 4, 6 = 13"), stopped or not.
    std::string CurrentResult() const { return rolled_->CurrentResult(); }
    // How many times the dice stopped.
    int Stops() const { return stops_; }

  signals:
    void changed();
    void locksChanged();
    void arrangementChanged();
    void stopped();

  private:
    // AnimationPlatform
    void SetTimerOn(bool on) override;
    void RollFailed(const char* what) override;
    void PumpEvents() override {}
    void Quit() override;
    // RollSink
    void Beep() override;
    void Shown(int die) override;
    void Completed(const QString& total) override;

    void Stopped();
    // Ends what is rolled now and rolls `next` from here on: the table for none.
    void Use(std::unique_ptr<ExpressionDice> next);

    AppState& app_;
    DiceTimer& timer_;
    DiceFeedback& feedback_;
    RollAnimation animation_;
    TableDice table_;
    notation::DiceRng diceRandom_;
    std::unique_ptr<ExpressionDice> expression_;
    RolledDice* rolled_ = &table_;
    std::vector<int> planned_;  // the arrangement of the last plan
    std::array<std::uint32_t, kBoardDice> shownRoll_{};
    std::uint32_t rolls_ = 0;
    DiceLocks locks_;
    QString totalText_;
    bool rolling_ = false;  // a roll runs and has not completed
    bool lastRollComplete_ = false;
    QString result_;
    std::vector<RollRecord> lastRecords_;
    int stops_ = 0;
};

}  // namespace velmora::ui
