// SPDX-License-Identifier: MIT
// An expression's dice: rolled by the notation, each dice term a row of its own on the board.

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

#include "ui/board/rolled_dice.h"
#include "ui/words/notation_help.h"

namespace velmora::ui {

namespace {

// Rolls a parsed dice expression and answers how its dice look, read, lock and stand on the board.
// Roll refills rolls_, one result a repetition, and the two indexes built from it: firstDice_,
// which leads from a board die to its repetition, and inDroppedMember_, which Look reads. Look,
// DieWords, LockOf and Hold reach a die's record through Die. Hold stores faces in heldFaces_, and
// a later Roll takes them for the slots locked by then. Plan joins the texts of RowsOf with the
// counts of TermDice, which come from the expression as written until a roll exists.
QString OperatorText(notation::Operator op) {
    switch (op) {
        case notation::Operator::Add:
            return QStringLiteral("+");
        case notation::Operator::Subtract:
        case notation::Operator::Negate:
            return QStringLiteral("−");
        case notation::Operator::Multiply:
            return QStringLiteral("×");
        case notation::Operator::Divide:
            return QStringLiteral("÷");
    }
    return {};
}

// A string_view need not end in a zero, so its length goes along with its data.
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString CompareText(const notation::ComparePoint& point) {
    // Indexed by the value of point.op, so the signs must stand in the order of that enum's
    // values.
    static constexpr const char* kSigns[] = {"=", "<", ">", "<=", ">="};
    return QLatin1String(kSigns[static_cast<std::size_t>(point.op)]) + QString::number(point.value);
}

// A roll group's modifiers as the expression writes them: "kh1", ">=10f<3".
QString GroupModifiers(const notation::RollGroup& group) {
    QString text;
    for (const notation::Modifier m : group.modifiers) {
        text += Latin1(notation::Describe(m).symbol);
        switch (m) {
            case notation::Modifier::KeepHighest:
            case notation::Modifier::KeepLowest:
            case notation::Modifier::DropHighest:
            case notation::Modifier::DropLowest:
                text += QString::number(group.keepCount);
                break;
            case notation::Modifier::Success:
                // Without a compare point the modifier's symbol stands alone.
                if (group.success) text += CompareText(*group.success);
                break;
            case notation::Modifier::Failure:
                if (group.failure) text += CompareText(*group.failure);
                break;
            default:
                break;
        }
    }
    return text;
}

// What a roll made of a group's member; none before the first roll.
const notation::MemberResult* MemberOf(const notation::RollResult* roll,
                                       const notation::RollItem& item) {
    // Constants, operators and other items outside a group may come here too; a negative or
    // unknown group gives null, which MemberEdge and FindDroppedMembers take as nothing to mark.
    if (roll == nullptr || item.group < 0 ||
        static_cast<std::size_t>(item.group) >= roll->groups.size()) {
        return nullptr;
    }
    const notation::GroupResult& g = roll->groups[static_cast<std::size_t>(item.group)];
    // The members of all groups share one list: with firstMember 3, member 1 of the group is entry
    // 4. A negative sum turns into a huge index, which the check below refuses.
    const auto member = static_cast<std::size_t>(g.firstMember + item.member);
    return member < roll->members.size() ? &roll->members[member] : nullptr;
}

// A member's edges as the text form has them: a dropped member in parentheses, a counted one
// marked after it.
QString MemberEdge(const notation::RollItem& item, const notation::MemberResult* m) {
    if (m == nullptr) return {};
    if (item.kind == notation::RollItem::Kind::MemberOpen) {
        return m->kept ? QString() : QStringLiteral("(");
    }
    // The marks go in before the parenthesis closes, so a dropped member's marks stay inside it.
    QString text;
    if (m->success) text += Latin1(notation::Describe(notation::Modifier::Success).textMark);
    if (m->failure) text += Latin1(notation::Describe(notation::Modifier::Failure).textMark);
    if (!m->kept) text += QLatin1Char(')');
    return text;
}

// The board's text of an item that is no dice term, in the repetition rolled (null before the
// first roll).
QString ItemText(const notation::Expression& expression, const notation::RollItem& item,
                 const notation::RollResult* roll) {
    switch (item.kind) {
        case notation::RollItem::Kind::Constant:
            return QString::number(item.value);
        case notation::RollItem::Kind::Operator:
            // A negation stands tight against its operand, while an operator between two operands
            // gets a space on either side.
            return item.op == notation::Operator::Negate
                       ? OperatorText(item.op)
                       : QLatin1Char(' ') + OperatorText(item.op) + QLatin1Char(' ');
        case notation::RollItem::Kind::Open:
            return QStringLiteral("(");
        case notation::RollItem::Kind::Close:
            return QStringLiteral(")");
        case notation::RollItem::Kind::Call:
            return Latin1(notation::FunctionName(item.function));
        case notation::RollItem::Kind::Separator:
            return QStringLiteral(", ");
        case notation::RollItem::Kind::GroupOpen:
            return QStringLiteral("{");
        case notation::RollItem::Kind::GroupClose:
            return QLatin1Char('}') +
                   GroupModifiers(expression.Groups()[static_cast<std::size_t>(item.group)]);
        case notation::RollItem::Kind::MemberOpen:
        case notation::RollItem::Kind::MemberClose:
            return MemberEdge(item, MemberOf(roll, item));
        // RowsOf gives a dice term a row of its own before it would ask for a text, so this case
        // yields an empty one.
        case notation::RollItem::Kind::Dice:
            break;
    }
    return {};
}

}  // namespace

// The settings and the generator are kept by reference and must outlive this object; the
// expression is its own.
ExpressionDice::ExpressionDice(const AppState& app, notation::Expression expression,
                               notation::DiceRng& random)
    : app_(app), expression_(std::move(expression)), random_(random) {}

std::vector<std::optional<notation::HeldChain>> ExpressionDice::HeldChains(
    const DiceLocks& locks) const {
    std::vector<std::optional<notation::HeldChain>> held(
        static_cast<std::size_t>(expression_.SlotCount()));
    // Slots past either array stay empty. A locked slot gets what Hold last stored for it, so Hold
    // has to run before the roll that is to keep the die.
    for (std::size_t slot = 0; slot < held.size() && slot < heldFaces_.size(); ++slot) {
        if (locks.Locked(static_cast<int>(slot))) held[slot] = heldFaces_[slot];
    }
    return held;
}

void ExpressionDice::Roll(const DiceLocks& locks, RollSink& sink) {
    if (app_.CurrentSettings.Sound == 1) sink.Beep();
    // The held chains are copies, independent of rolls_, which the next call fills anew.
    held_ = HeldChains(locks);
    notation::RollEach(expression_, random_, rolls_, held_);
    // Each repetition's dice follow those of the one before on the board.
    firstDice_.assign(1, 0);
    // FindDroppedMembers appends one block of flags a repetition, so the old flags must go first
    // and the repetitions must be taken in order.
    inDroppedMember_.clear();
    for (const notation::RollResult& roll : rolls_) {
        firstDice_.push_back(firstDice_.back() + static_cast<int>(roll.dice.size()));
        FindDroppedMembers(roll);
    }
    // Keep and drop are decided again, so a locked die may look different too.
    const int shown = ShownDice();
    // The sink hears of the dice once rolls_, firstDice_ and the flags agree, so it can ask for a
    // die's look from within the call.
    for (int i = 0; i < shown; ++i) sink.Shown(i);
    QStringList totals;
    for (const notation::RollResult& roll : rolls_) totals << QString::number(roll.total);
    sink.Completed(totals.join(QStringLiteral(", ")));
}

int ExpressionDice::ShownDice() const {
    // Explosions can add more dice than the board has places; those past kBoardDice stay in the
    // result and its total but are not shown.
    return firstDice_.empty() ? 0 : std::min(firstDice_.back(), kBoardDice);
}

const notation::DieRecord* ExpressionDice::Die(int die, const notation::RollResult** roll) const {
    if (die < 0 || die >= ShownDice()) return nullptr;
    // The last repetition that starts at or before the die. With 5 and 7 dice firstDice_ is {0, 5,
    // 12}: for die 6 upper_bound stops at 12, index 2, which gives repetition 1 and its die 1. A
    // repetition without dice shares its start with the next one and is passed over.
    const auto rep = static_cast<std::size_t>(
        std::upper_bound(firstDice_.begin(), firstDice_.end(), die) - firstDice_.begin() - 1);
    if (roll != nullptr) *roll = &rolls_[rep];
    // The pointer leads into rolls_, so it must not be kept across a Roll.
    return &rolls_[rep].dice[static_cast<std::size_t>(die - firstDice_[rep])];
}

const notation::RollResult& ExpressionDice::Result() const {
    // Gives callers something to refer to before the first roll.
    static const notation::RollResult none;
    return rolls_.empty() ? none : rolls_.front();
}

void ExpressionDice::FindDroppedMembers(const notation::RollResult& roll) {
    // The members open round a term, inside out: one dropped drops the term's dice with it.
    int dropped = 0;
    // Where this repetition's flags begin; Look finds them again as repetition times term count
    // plus term.
    const std::size_t first = inDroppedMember_.size();
    inDroppedMember_.resize(first + expression_.Terms().size(), false);
    for (const notation::RollItem& item : roll.items) {
        const notation::MemberResult* m = MemberOf(&roll, item);
        // A depth rather than a flag, since members nest: with a dropped member inside another
        // dropped one the count goes 2, 1, 0, and a term after the inner one still counts as
        // dropped at 1. Both edges test the same member, which keeps the count balanced.
        if (item.kind == notation::RollItem::Kind::MemberOpen && m != nullptr && !m->kept) {
            ++dropped;
        } else if (item.kind == notation::RollItem::Kind::MemberClose && m != nullptr && !m->kept) {
            --dropped;
        } else if (item.kind == notation::RollItem::Kind::Dice && dropped > 0) {
            inDroppedMember_[first + static_cast<std::size_t>(item.term)] = true;
        }
    }
}

DieLook ExpressionDice::Look(int die) const {
    DieLook look;
    const notation::RollResult* roll = nullptr;
    const notation::DieRecord* d = Die(die, &roll);
    if (d == nullptr) return look;
    look.face = d->face;
    look.colour = d->term;
    look.kind = KindOf(expression_.Terms()[static_cast<std::size_t>(d->term)]);
    // This is the die's own drop within its term; greyed below tells of a whole member dropped
    // round the term. The two are independent.
    look.dropped = !d->kept;
    // The distance from the start of rolls_ is the repetition. With 3 terms, term 2 of repetition
    // 1 has flag 1 * 3 + 2 = 5.
    look.greyed = inDroppedMember_[static_cast<std::size_t>(roll - rolls_.data()) *
                                       expression_.Terms().size() +
                                   static_cast<std::size_t>(d->term)];
    look.exploded = d->exploded;
    look.added = d->extra;
    look.success = d->success;
    look.failure = d->failure;
    look.critSuccess = d->critSuccess;
    look.critFailure = d->critFailure;
    return look;
}

QStringList ExpressionDice::DieWords(int die) const {
    const notation::RollResult* roll = nullptr;
    const notation::DieRecord* d = Die(die, &roll);
    if (d == nullptr) return {};
    // The face comes first, then the marks in the order listed below, which is the order they are
    // read out.
    QStringList words{QString::number(d->face)};
    // The die whose face exploded, as the text form marks it, and the dice it added.
    for (const notation::DieMark mark :
         {notation::DieMark::Dropped, notation::DieMark::Exploded, notation::DieMark::Added,
          notation::DieMark::Success, notation::DieMark::Failure, notation::DieMark::CritSuccess,
          notation::DieMark::CritFailure}) {
        if (notation::HasMark(*d, mark)) words << MarkWord(mark);
    }
    if (d->rerolled) {
        QStringList earlier;
        for (const std::int64_t face : roll->Previous(*d)) earlier << QString::number(face);
        words << QCoreApplication::translate("Accessibility", "振り直し前 %1")
                     .arg(earlier.join(QStringLiteral(", ")));
    }
    return words;
}

int ExpressionDice::LockOf(int die) const {
    // A die an explosion added follows its die and has no lock of its own.
    const notation::DieRecord* d = Die(die);
    // The bound on the slot also lets Hold index heldFaces_ without a check of its own.
    if (d == nullptr || d->extra || d->slot < 0 || d->slot >= kDiceSlots) return -1;
    return d->slot;
}

bool ExpressionDice::Hold(int die) {
    const notation::RollResult* roll = nullptr;
    const int slot = LockOf(die);
    if (slot < 0 || Die(die, &roll) == nullptr) return false;
    // The die and the dice its explosions added, in the order rolled (sorting may have moved
    // them apart).
    notation::HeldChain& chain = heldFaces_[static_cast<std::size_t>(slot)];
    // A die held again must not keep links from a longer chain stored before.
    chain.clear();
    for (const notation::DieRecord& d : roll->dice) {
        if (d.slot != slot) continue;
        // The link is the die's place in its chain, whatever its place in the roll. Faces 6, 3, 5
        // met with links 0, 2, 1 grow the chain to one entry, then to three, and the last fills
        // the gap: 6, 5, 3.
        const auto link = static_cast<std::size_t>(d.link);
        if (chain.size() <= link) chain.resize(link + 1);
        chain[link] = d.face;
    }
    return true;
}

std::string ExpressionDice::CurrentResult() const {
    // A repetition's result a line.
    std::string text;
    for (const notation::RollResult& roll : rolls_) {
        // The break goes between results, so one repetition gives a single line and no roll an
        // empty text.
        if (!text.empty()) text += '\n';
        text += roll.Text();
    }
    return text;
}

QString ExpressionDice::StoppedResult(const DiceLocks& /*locks*/, std::int64_t time,
                                      std::vector<RollRecord>& records) const {
    // The text form marks the held dice itself; History has a row for each repetition.
    records.clear();
    // The records of one stop share its time.
    for (const notation::RollResult& roll : rolls_) records.push_back(MakeRecord(time, roll));
    return QString::fromStdString(CurrentResult());
}

FaceRange ExpressionDice::PictureFaces() const {
    // Only the dice drawn as the settings' pictures need them: each face they count, and one
    // less on the dice a penetrating explosion adds.
    FaceRange faces{1, 0};
    for (const notation::DiceTerm& t : expression_.Terms()) {
        if (KindOf(t) != DieKind::Picture) continue;
        // For a penetrating term whose lowest face is 1 this asks for face 0 as well.
        const auto low = static_cast<int>(t.LowestCount()) -
                         (t.explode == notation::ExplodeRule::Penetrate ? 1 : 0);
        const auto high = static_cast<int>(t.HighestCount());
        faces = faces.low > faces.high
                    ? FaceRange{low, high}
                    : FaceRange{std::min(faces.low, low), std::max(faces.high, high)};
    }
    return faces;
}

int ExpressionDice::TermDice(std::size_t rep, std::size_t term) const {
    if (rolls_.empty()) return expression_.Terms()[term].count;
    const notation::TermResult& t = rolls_[rep].terms[term];
    // Cuts a term at the end of the board: with 200 dice shown, a term of 10 from die 195 has 5 on
    // the board, and one from die 210 gives -10, raised to 0.
    return std::max(0, std::min(t.dieCount, ShownDice() - FirstDie(rep, term)));
}

int ExpressionDice::FirstDie(std::size_t rep, std::size_t term) const {
    if (rolls_.empty()) {
        // Before a roll each repetition takes as many dice as written: with 5 dice, a term at slot
        // 3 of repetition 2 begins at 2 * 5 + 3 = 13.
        return static_cast<int>(rep) * expression_.DiceCount() +
               expression_.Terms()[term].firstSlot;
    }
    return firstDice_[rep] + rolls_[rep].terms[term].firstDie;
}

int ExpressionDice::Repeats() const {
    return rolls_.empty() ? expression_.Repeats() : static_cast<int>(rolls_.size());
}

std::vector<int> ExpressionDice::Arrangement() const {
    // One count for each term of each repetition. Two repetitions of 3 dice and 1 die give 3, 1,
    // 3, 1; an explosion in the first makes it 4, 1, 3, 1, a difference that calls for a new plan.
    std::vector<int> dice;
    for (std::size_t rep = 0; rep < static_cast<std::size_t>(Repeats()); ++rep) {
        for (std::size_t i = 0; i < expression_.Terms().size(); ++i)
            dice.push_back(TermDice(rep, i));
    }
    return dice;
}

ExpressionDice::Rows ExpressionDice::RowsOf() const {
    // Each term's row begins with its label, or the term as written; the constants and operators
    // after a term follow its last row, those before a repetition's first term stand ahead of it,
    // and each repetition of several ends in its total.
    Rows rows;
    const auto repeats = static_cast<std::size_t>(Repeats());
    for (std::size_t rep = 0; rep < repeats; ++rep) {
        // Gathers text until the next dice term, or the repetition's end, shows where it belongs.
        // For 2d6 + 3 the operator and the constant come after the row is made and end up as its
        // trailing " + 3".
        QString pending;
        bool first = true;
        for (const notation::RollItem& item : expression_.Items()) {
            if (item.kind != notation::RollItem::Kind::Dice) {
                pending +=
                    ItemText(expression_, item, rep < rolls_.size() ? &rolls_[rep] : nullptr);
                continue;
            }
            // The first row's leading text is the board's own; a later repetition's leads its
            // first row.
            QString leading;
            (first ? (rep == 0 ? rows.leading : leading) : rows.terms.back().trailing) = pending;
            // Already handed to a row or to the board's leading text; kept, it would show twice.
            pending.clear();
            const auto term = static_cast<std::size_t>(item.term);
            const notation::DiceTerm& t = expression_.Terms()[term];
            rows.terms.push_back({rep,
                                  term,
                                  QString::fromStdString(t.label.empty() ? t.text : t.label),
                                  std::move(leading),
                                  {}});
            first = false;
        }
        // A single repetition shows no total here, and before the first roll there is none to
        // show.
        if (repeats > 1 && rep < rolls_.size()) {
            pending += QStringLiteral(" = ") + QString::number(rolls_[rep].total);
        }
        // Every repetition walks the same items, so no rows at this point means the expression has
        // no dice at all.
        if (!rows.terms.empty()) {
            rows.terms.back().trailing = pending;
        } else {
            // Without dice every repetition stands on the board's one line, one after another.
            rows.leading += (rep == 0 ? QString() : QStringLiteral("   ")) + pending;
        }
    }
    return rows;
}

ExpressionBoardInput ExpressionDice::InputFor(const BoardRoom& room, const Rows& rows) const {
    const DiceSettings& s = app_.CurrentSettings;
    ExpressionBoardInput in;
    in.sizeCode = s.SizeCode;
    in.perRow = s.PerRow;
    in.textHeight = room.textHeight;
    in.minWidth = room.minWidth;
    // The window may leave this function unset; minWidth then stands as given.
    if (room.totalWidth) {
        in.minWidth =
            std::max(in.minWidth, room.totalWidth(expression_.Minimum(), expression_.Maximum()));
    }
    in.maxWidth = room.maxWidth;
    in.maxHeight = room.maxHeight;
    const auto width = [&](const QString& text) {
        // textWidth includes room around the text, which an empty text must not take up.
        return text.isEmpty() ? 0 : room.textWidth(text);
    };
    in.leading = width(rows.leading);
    // One entry a row in the same order, since Plan uses one index for both lists.
    for (const Row& row : rows.terms) {
        in.terms.push_back({TermDice(row.rep, row.term), width(row.label), width(row.trailing),
                            width(row.leading), static_cast<int>(row.rep)});
    }
    return in;
}

BoardPlan ExpressionDice::Plan(const BoardRoom& room) const {
    const Rows rows = RowsOf();
    const ExpressionBoardInput in = InputFor(room, rows);
    const ExpressionBoardLayout layout = ComputeExpressionLayout(in);
    BoardPlan plan;
    plan.dieSize = layout.dieSize;
    // Before its first roll the board shows the dice as written.
    plan.dice = rolls_.empty() ? std::min(expression_.SlotCount(), kBoardDice) : ShownDice();
    plan.places.resize(static_cast<std::size_t>(std::max(plan.dice, 0)));
    // The layout lists its dice row after row, so this count runs on across the rows, while
    // FirstDie gives the board's own number for the same die.
    std::size_t placed = 0;
    for (std::size_t i = 0; i < rows.terms.size(); ++i) {
        const int first = FirstDie(rows.terms[i].rep, rows.terms[i].term);
        for (int k = 0; k < in.terms[i].dice && placed < layout.dice.size(); ++k, ++placed) {
            const auto die = static_cast<std::size_t>(first + k);
            // A die past the shown ones gets no place, and a shown die that no row reaches keeps
            // an empty one.
            if (die < plan.places.size()) {
                plan.places[die] =
                    BoardPlan::Place{layout.dice[placed].left, layout.dice[placed].top};
            }
        }
    }
    for (const ExpressionBoardLayout::Text& t : layout.texts) {
        using Kind = ExpressionBoardLayout::Text::Kind;
        // RowsOf puts the text ahead of the first term in rows.leading and leaves that row's own
        // leading empty. Without rows there is no row to read, so the layout may then give nothing
        // but leading texts.
        const bool first = t.term == 0 || rows.terms.empty();
        const Row* row =
            rows.terms.empty() ? nullptr : &rows.terms[static_cast<std::size_t>(t.term)];
        const QString& text = t.kind == Kind::Leading ? (first ? rows.leading : row->leading)
                              : t.kind == Kind::Label ? row->label
                                                      : row->trailing;
        plan.texts.push_back({t.left, t.top, t.width, t.height, text});
    }
    plan.width = layout.windowWidth;
    plan.height = layout.windowHeight;
    plan.fits = layout.fits;
    plan.caption = QString::fromStdString(expression_.Source());
    return plan;
}

}  // namespace velmora::ui
