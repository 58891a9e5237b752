// SPDX-License-Identifier: MIT
#pragma once
// The stopped rolls as a list model, newest first, and the tally of the faces they drew.

#include <QAbstractListModel>
#include <QList>

#include "core/fairness.h"
#include "core/roll_history.h"

namespace velmora::ui {

class HistoryModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit HistoryModel(QObject* parent = nullptr, std::size_t capacity = RollHistory::kCapacity);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The record's text (FormatRecord) for the display and accessible text roles. Texts are
    // made when asked for, so the model holds no string per row.
    QVariant data(const QModelIndex& index, int role) const override;

    // Adds a stopped roll as row 0, dropping the last row when the history is full, and counts
    // the faces it drew.
    void Add(const RollRecord& record);
    // The tally starts afresh when the face range differs from the one it counts.
    void UseFaceRange(int lo, int hi);
    const RollHistory& History() const { return history_; }
    const FaceTally& Tally() const { return tally_; }
    // The texts of the given rows in row order, one a line.
    QString TextOfRows(QList<int> rows) const;

  signals:
    void TallyChanged();

  private:
    RollHistory history_;
    FaceTally tally_;
    int hidden_ = 0;  // the oldest row, while its removal is being announced
};

}  // namespace velmora::ui
