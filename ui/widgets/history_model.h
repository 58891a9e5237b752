// SPDX-License-Identifier: MIT
#pragma once
// The stopped rolls as a list model, newest first, the tally of the faces they drew, and the
// delegate that draws a row with its time and total ahead of its faces.

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <initializer_list>
#include <map>
#include <optional>
#include <string_view>

#include "core/fairness.h"
#include "core/notation.h"
#include "core/roll_history.h"
#include "ui/widgets/odds_service.h"

namespace velmora::ui {

class HistoryModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // The parts of a row, for the delegate: "13:05:09", the total as a qlonglong, and what
    // stands after it: "3, [4], 6", or "4d6kh3: 5, 3, 6, (1)" for an expression (its comment
    // first: "attack: 1d20+5: {14} + 5").
    enum Role { TimeRole = Qt::UserRole + 1, TotalRole, FacesRole };

    // The odds come from odds, shared with the board; without one the model keeps its own.
    explicit HistoryModel(QObject* parent = nullptr, std::size_t capacity = RollHistory::kCapacity,
                          OddsService* odds = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The record's text (FormatRecord) for the display and accessible text roles, and its
    // parts for the roles above. Texts are made when asked for, so the model holds no string
    // per row of the table.
    QVariant data(const QModelIndex& index, int role) const override;
    // The record of a row; row < rowCount().
    const RollRecord& Record(int row) const;

    // Adds a stopped roll as row 0, dropping the last row when the history is full. A roll of
    // the table counts the faces it drew (the tally starts afresh for another face range), a
    // roll of an expression its total among that expression's totals.
    void Add(const RollRecord& record);
    // Holds tallyChanged back while it lives, and then sends it once if anything changed: the
    // records of one stop, many for a repeated roll, are told together.
    class Batch {
      public:
        explicit Batch(HistoryModel& model);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        HistoryModel& model_;
    };
    // How often each total of an expression came up, by the expression's text.
    const TotalCounts* Totals(const QString& source) const;
    // The expression whose totals the chart shows, the board's; empty for the table's faces.
    // Its exact odds are asked of the odds service, and tallyChanged follows their answer.
    void FollowExpression(const std::optional<notation::Expression>& expression);
    const QString& Followed() const { return followed_; }
    // The exact odds of the expression followed; null while they are being computed and for
    // the table.
    const OddsAnswer& FollowedOdds() const { return followedOdds_; }
    // The locked dice of the expression followed: its odds given them are asked too, and
    // tallyChanged follows their answer. Empty (or no chain in it) while none is locked.
    void FollowHeld(const HeldChains& held);
    bool FollowsHeld() const { return held_.Following(); }
    // The odds given the locked dice; null while none is locked or they are being computed.
    const OddsAnswer& HeldOdds() const { return held_.Odds(); }
    // The last total rolled of an expression, if any.
    std::optional<std::int64_t> LastTotal(const QString& source) const;
    // The chart's words for the expression followed: the counts' fit and the last total's odds.
    QString FollowedText(QChar glue = QLatin1Char(' ')) const;
    // The same words with each glue in turn, from one fit of the counts.
    QStringList FollowedTexts(std::initializer_list<QChar> glues) const;
    // The tally starts afresh when the face range differs from the one it counts.
    void UseFaceRange(int lo, int hi);
    const RollHistory& History() const { return history_; }
    const FaceTally& Tally() const { return tally_; }
    // The texts of the given rows in row order, one a line.
    QString TextOfRows(QList<int> rows) const;
    // The newest roll as Copy gives it ("3, 4, 6 = 13"); empty while there is none.
    QString LastResultText() const;
    // Every row, oldest first, as comma-separated values in UTF-8 (with its byte order mark,
    // by which spreadsheets know it): the header "time,expression,dice,total" in every face,
    // then the time (ISO 8601, local), the expression (the table's as "2d[1..6]", an
    // expression's with its comment), the dice in the text form and the total.
    QByteArray Csv() const;

  signals:
    void tallyChanged();

  private:
    // What History keeps of one expression: the counts of its totals over the run, its last
    // total and how many of its rows are listed.
    struct ExpressionTally {
        TotalCounts counts;
        std::int64_t last = 0;
        int rows = 0;
    };
    void Answered(const QString& source, const OddsAnswer& odds);
    // tallyChanged, now or at the end of the batch.
    void TellTally();
    // The oldest row leaves: an expression that has no row left and is not followed is
    // forgotten, its odds too.
    void Leaving(const RollRecord& record);

    OddsService& odds_;
    RollHistory history_;
    QHash<QString, ExpressionTally> expressions_;
    QString followed_;
    std::optional<notation::Expression> followedExpression_;
    OddsAnswer followedOdds_;
    OddsGivenHeld held_;
    FaceTally tally_;
    int hidden_ = 0;  // the oldest row, while its removal is being announced
    int batches_ = 0;
    bool untold_ = false;  // the tally changed within the batch
};

// Draws a row as its time, its total and then its faces, which alone are elided at their end,
// so that the total shows however many dice there are.
class HistoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // A row as high as one line; its width does not grow with the faces.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the time, the total and the faces of a row in rect stand, for the painting and the
    // tests; total is the row's total.
    struct Columns {
        QRect time, total, faces;
    };
    static Columns ColumnsOf(const QRect& rect, const QFontMetrics& metrics, qlonglong total);
    // A row's faces as they fit in width: elided at their end ("…") when they do not.
    static QString FittedFaces(QString faces, const QFontMetrics& metrics, int width);
};

}  // namespace velmora::ui

Q_DECLARE_METATYPE(velmora::RollRecord)
