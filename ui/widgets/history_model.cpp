// SPDX-License-Identifier: MIT
#include "ui/widgets/history_model.h"

#include <algorithm>

namespace velmora::ui {

HistoryModel::HistoryModel(QObject* parent, std::size_t capacity)
    : QAbstractListModel(parent), history_(capacity) {}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(history_.Size()) - hidden_;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    return QString::fromStdString(
        FormatRecord(history_.Newest(static_cast<std::size_t>(index.row()))));
}

void HistoryModel::Add(const RollRecord& record) {
    // The ring drops the oldest record as it takes the new one; the views hear of the removal
    // first, while the old rows are still in place.
    if (history_.Capacity() == 0) return;
    const int size = static_cast<int>(history_.Size());
    if (history_.Size() == history_.Capacity()) {
        beginRemoveRows(QModelIndex(), size - 1, size - 1);
        hidden_ = 1;
        endRemoveRows();
    }
    beginInsertRows(QModelIndex(), 0, 0);
    history_.Add(record);
    hidden_ = 0;
    endInsertRows();
    tally_.AddDrawn(record);
    emit TallyChanged();
}

void HistoryModel::UseFaceRange(int lo, int hi) {
    const int wantedLo = std::max(lo, 0);
    const int wantedHi = std::min(hi, kFaceValues - 1);
    if (wantedLo == tally_.Lo() && wantedHi == tally_.Hi()) return;
    tally_.Reset(lo, hi);
    emit TallyChanged();
}

QString HistoryModel::TextOfRows(QList<int> rows) const {
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (int row : rows) {
        const QVariant text = data(index(row), Qt::DisplayRole);
        if (text.isValid()) lines << text.toString();
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace velmora::ui
