// SPDX-License-Identifier: MIT
#pragma once
// What the board rolls: the table of the settings, or a dice expression. The dice model holds
// one of them and asks it everything in which the two differ: how a die looks and is named,
// which lock holds it, the result, the record of a stop and where the dice stand.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/board_layout.h"
#include "core/notation.h"
#include "core/roll.h"
#include "core/roll_history.h"
#include "ui/board/die_look.h"

namespace velmora::ui {

// The dice a board shows: the table's 100, or an expression's 100 and as many dice of its
// explosions again.
inline constexpr int kBoardDice = 2 * kDiceSlots;

// What a roll tells the model as it goes.
class RollSink {
  public:
    virtual ~RollSink() = default;
    virtual void Beep() = 0;
    // Die took a new face.
    virtual void Shown(int die) = 0;
    // The roll completed with this total text ("13").
    virtual void Completed(const QString& total) = 0;
};

// Where a stopped roll is recorded: the history.
class StopRecorder {
  public:
    virtual ~StopRecorder() = default;
    // A stop of the table's dice or of an expression.
    virtual void Stopped(const RollRecord& record) = 0;
};

// What the window knows of the room the board has, for placing it.
struct BoardRoom {
    // The width of a text of the board's, in twips, with the room it needs around it.
    std::function<std::int32_t(const QString&)> textWidth;
    std::int32_t textHeight = 0;
    // The least outer width that shows every total from low to high whole, in twips.
    std::function<std::int32_t(std::int64_t low, std::int64_t high)> totalWidth;
    std::int32_t minWidth = 0;  // the least outer width besides
    std::int32_t maxWidth = 0;  // the most outer width and height (0: no bound)
    std::int32_t maxHeight = 0;
};

// Where the dice and texts stand, in twips, and the window around them.
struct BoardPlan {
    struct Place {
        std::int32_t left = 0;
        std::int32_t top = 0;
        bool operator==(const Place&) const = default;
    };
    struct Text {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        QString text;
        bool operator==(const Text&) const = default;
    };
    std::int32_t dieSize = 480;
    int dice = 0;  // dice 0..dice - 1 are shown
    // Where each shown die stands; none for a die that stays where it stood.
    std::vector<std::optional<Place>> places;
    std::vector<Text> texts;
    std::int32_t width = kWindowMinWidth;  // the window's outer size
    std::int32_t height = kWindowMinHeight;
    QString caption;
    bool fits = true;  // the whole board lies in the window
    bool operator==(const BoardPlan&) const = default;
};

class RolledDice {
  public:
    virtual ~RolledDice() = default;

    // One roll of every die that no lock holds. May throw std::runtime_error part way (the
    // table outside its settings' invariants); the dice shown before the failure keep their
    // new faces, and Completed is not told.
    virtual void Roll(const DiceLocks& locks, RollSink& sink) = 0;

    // The dice on the board and how die i looks.
    virtual int ShownDice() const = 0;
    virtual DieLook Look(int die) const = 0;
    // Die i for assistive technology without its lock: its face, then a word for each of its
    // marks ("1", "dropped"); empty for a die that shows nothing.
    virtual QStringList DieWords(int die) const = 0;

    // The lock that holds die i, or -1 for a die that cannot be locked.
    virtual int LockOf(int die) const = 0;
    // Keeps the face die i shows for a lock about to hold it; false when it shows none.
    virtual bool Hold(int die) = 0;

    // The result of the faces as they stand ("3, 4, 6 = 13").
    virtual std::string CurrentResult() const = 0;
    // The result of a stop ("3, [4], 6 = 13") and its records (an expression's repetitions have
    // one each), at the local time given (see RollRecord::time).
    virtual QString StoppedResult(const DiceLocks& locks, std::int64_t time,
                                  std::vector<RollRecord>& records) const = 0;

    // The faces that need a picture; none when low > high.
    virtual FaceRange PictureFaces() const = 0;
    // Where the dice stand, and what changes it: a roll whose arrangement differs from the
    // one last planned needs a new plan.
    virtual BoardPlan Plan(const BoardRoom& room) const = 0;
    virtual std::vector<int> Arrangement() const = 0;
};

// The table: DiceCount dice of MinFace..MaxFace of the current settings, drawn as RandomFace
// draws them, laid out as the settings say.
class TableDice final : public RolledDice, private RollView {
  public:
    TableDice(AppState& app, RandomSource& random);

    void Roll(const DiceLocks& locks, RollSink& sink) override;
    int ShownDice() const override;
    DieLook Look(int die) const override;
    QStringList DieWords(int die) const override;
    int LockOf(int die) const override;
    bool Hold(int die) override;
    std::string CurrentResult() const override;
    QString StoppedResult(const DiceLocks& locks, std::int64_t time,
                          std::vector<RollRecord>& records) const override;
    FaceRange PictureFaces() const override;
    BoardPlan Plan(const BoardRoom& room) const override;
    std::vector<int> Arrangement() const override { return {}; }

    const FaceArray& Faces() const { return faces_; }
    // The face die i shows, -1 for a die never shown.
    int Face(int die) const;
    int DiceInUse() const;
    FaceRange DrawnRange() const;

  private:
    // RollView
    void Beep() override;
    void ShowFace(int die, int face) override;
    void SetTotalText(const std::string& text) override;
    void PumpEvents() override;

    AppState& app_;
    RandomSource& random_;
    FaceArray faces_{};
    std::array<std::int8_t, kDiceSlots> shown_{};
    RollSink* sink_ = nullptr;  // while a roll runs
    QString total_;
};

// A dice expression, its dice drawn from a generator of their own.
class ExpressionDice final : public RolledDice {
  public:
    ExpressionDice(const AppState& app, notation::Expression expression, notation::DiceRng& random);

    void Roll(const DiceLocks& locks, RollSink& sink) override;
    int ShownDice() const override;
    DieLook Look(int die) const override;
    QStringList DieWords(int die) const override;
    int LockOf(int die) const override;
    bool Hold(int die) override;
    std::string CurrentResult() const override;
    QString StoppedResult(const DiceLocks& locks, std::int64_t time,
                          std::vector<RollRecord>& records) const override;
    FaceRange PictureFaces() const override;
    BoardPlan Plan(const BoardRoom& room) const override;
    std::vector<int> Arrangement() const override;

    const notation::Expression& Expression() const { return expression_; }
    // The last roll's first repetition.
    const notation::RollResult& Result() const;
    // The locked dice by slot of every repetition, each with the chain it keeps; the others
    // empty.
    std::vector<std::optional<notation::HeldChain>> HeldChains(const DiceLocks& locks) const;

  private:
    // A row of the board: a dice term of a repetition, with its texts.
    struct Row {
        std::size_t rep = 0;
        std::size_t term = 0;
        QString label;     // the term's label, or the term as written
        QString leading;   // ahead of a repetition's first term
        QString trailing;  // after its last die
    };
    struct Rows {
        QString leading;  // ahead of the first term (or all of an expression without dice)
        std::vector<Row> terms;
    };
    Rows RowsOf() const;
    // Notes for each term of a repetition whether a roll group dropped a member round its dice.
    void FindDroppedMembers(const notation::RollResult& roll);
    ExpressionBoardInput InputFor(const BoardRoom& room, const Rows& rows) const;
    // Die i of the board and the repetition it belongs to; null for none.
    const notation::DieRecord* Die(int die, const notation::RollResult** roll = nullptr) const;
    // The dice of a repetition's term on the board and its first: as rolled, or before the first
    // roll as written.
    int TermDice(std::size_t rep, std::size_t term) const;
    int FirstDie(std::size_t rep, std::size_t term) const;
    int Repeats() const;

    const AppState& app_;
    notation::Expression expression_;
    notation::DiceRng& random_;
    std::vector<notation::RollResult> rolls_;  // one a repetition
    std::vector<int> firstDice_;               // each repetition's first die, then the end
    // By repetition, then term: its dice lie in a member a roll group dropped.
    std::vector<bool> inDroppedMember_;
    std::array<notation::HeldChain, kDiceSlots> heldFaces_{};  // by slot
    std::vector<std::optional<notation::HeldChain>> held_;
};

}  // namespace velmora::ui
