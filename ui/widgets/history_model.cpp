// SPDX-License-Identifier: MIT
#include "ui/widgets/history_model.h"

#include <QApplication>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>

#include "ui/words/fairness_words.h"

namespace velmora::ui {

HistoryModel::HistoryModel(QObject* parent, std::size_t capacity, OddsService* odds)
    : QAbstractListModel(parent),
      odds_(odds != nullptr ? *odds : *new OddsService(this)),
      history_(capacity) {
    connect(&odds_, &OddsService::answered, this, &HistoryModel::Answered);
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(history_.Size()) - hidden_;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const RollRecord& record = Record(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(FormatRecord(record));
        case TimeRole:
            return QString::fromStdString(FormatTime(record.time));
        case TotalRole:
            return static_cast<qlonglong>(record.Total());
        case FacesRole:
            if (const ExpressionRoll* expression = record.Expression()) {
                const std::string_view named = expression->Named();
                return QString::fromUtf8(named.data(), static_cast<qsizetype>(named.size()));
            }
            return QString::fromStdString(FormatDice(record));
        default:
            return {};
    }
}

const RollRecord& HistoryModel::Record(int row) const {
    return history_.Newest(static_cast<std::size_t>(row));
}

void HistoryModel::Add(const RollRecord& record) {
    // The ring drops the oldest record as it takes the new one; the views hear of the removal
    // first, while the old rows are still in place.
    if (history_.Capacity() == 0) return;
    const int size = static_cast<int>(history_.Size());
    if (history_.Size() == history_.Capacity()) {
        Leaving(history_.Newest(history_.Size() - 1));
        beginRemoveRows(QModelIndex(), size - 1, size - 1);
        hidden_ = 1;
        endRemoveRows();
    }
    if (const TableRoll* table = record.Table()) {
        UseFaceRange(table->low, table->high);
        tally_.AddDrawn(record);
    } else {
        const ExpressionRoll& expression = *record.Expression();
        ExpressionTally& tally =
            expressions_[QString::fromStdString(expression.expression.Source())];
        ++tally.counts[expression.total];
        tally.last = expression.total;
        ++tally.rows;
    }
    beginInsertRows(QModelIndex(), 0, 0);
    history_.Add(record);
    hidden_ = 0;
    endInsertRows();
    TellTally();
}

HistoryModel::Batch::Batch(HistoryModel& model) : model_(model) {
    ++model_.batches_;
}

HistoryModel::Batch::~Batch() {
    if (--model_.batches_ == 0 && std::exchange(model_.untold_, false)) emit model_.tallyChanged();
}

void HistoryModel::TellTally() {
    if (batches_ > 0) {
        untold_ = true;
        return;
    }
    emit tallyChanged();
}

void HistoryModel::Leaving(const RollRecord& record) {
    const ExpressionRoll* expression = record.Expression();
    if (expression == nullptr) return;
    const QString source = QString::fromStdString(expression->expression.Source());
    const auto tally = expressions_.find(source);
    if (tally == expressions_.end() || --tally->rows > 0 || source == followed_) return;
    expressions_.erase(tally);
    odds_.Forget(source.toStdString());
}

const TotalCounts* HistoryModel::Totals(const QString& source) const {
    const auto found = expressions_.constFind(source);
    return found == expressions_.cend() ? nullptr : &found->counts;
}

void HistoryModel::FollowExpression(const std::optional<notation::Expression>& expression) {
    const QString source = expression ? QString::fromStdString(expression->Source()) : QString();
    const QString before = followed_;
    followed_ = source;
    followedExpression_ = expression;
    followedOdds_ = expression ? odds_.Ask(*expression) : nullptr;
    // Putting an expression on the board ends every lock.
    held_.Clear();
    // The expression left behind is forgotten once no row of it is listed.
    if (const auto left = expressions_.find(before);
        !before.isEmpty() && before != source && (left == expressions_.end() || left->rows == 0)) {
        if (left != expressions_.end()) expressions_.erase(left);
        odds_.Forget(before.toStdString());
    }
    emit tallyChanged();
}

void HistoryModel::FollowHeld(const HeldChains& held) {
    if (followedExpression_ && held_.Follow(odds_, *followedExpression_, held)) emit tallyChanged();
}

void HistoryModel::Answered(const QString& key, const OddsAnswer& odds) {
    if (followed_.isEmpty()) return;
    if (key == followed_) {
        followedOdds_ = odds;
    } else if (!held_.Take(key, odds)) {
        return;
    }
    emit tallyChanged();
}

std::optional<std::int64_t> HistoryModel::LastTotal(const QString& source) const {
    const auto found = expressions_.constFind(source);
    if (found == expressions_.cend() || found->counts.empty()) return std::nullopt;
    return found->last;
}

QString HistoryModel::FollowedText(QChar glue) const {
    return FollowedTexts({glue}).front();
}

QStringList HistoryModel::FollowedTexts(std::initializer_list<QChar> glues) const {
    QStringList texts;
    if (followed_.isEmpty() || !followedOdds_) {
        const QString text =
            followed_.isEmpty() ? QString() : tr("%1: 確率を計算しています…").arg(followed_);
        for (std::size_t i = 0; i < glues.size(); ++i) texts << text;
        return texts;
    }
    static const TotalCounts none;
    const TotalCounts* counts = Totals(followed_);
    const notation::Odds& odds = *followedOdds_;
    // The fit goes over every total of the odds: once, whatever the glues.
    const TotalsFit fit = FitTotals(counts != nullptr ? *counts : none, odds);
    const std::optional<std::int64_t> last = LastTotal(followed_);
    for (const QChar glue : glues) {
        QString text = TotalsFitText(followed_, fit, odds, glue);
        if (last) {
            const QString line = TotalLineText(*last, odds, glue);
            if (!line.isEmpty()) text += QLatin1Char('\n') + line;
        }
        texts << text;
    }
    return texts;
}

void HistoryModel::UseFaceRange(int lo, int hi) {
    const int wantedLo = std::max(lo, 0);
    const int wantedHi = std::min(hi, kFaceValues - 1);
    if (wantedLo == tally_.Lo() && wantedHi == tally_.Hi()) return;
    tally_.Reset(lo, hi);
    TellTally();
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

QByteArray HistoryModel::Csv() const {
    QByteArray csv("\xEF\xBB\xBF");
    // A file format is no face: scripts read the same column names whatever the language.
    std::string text = CsvLine({"time", "expression", "dice", "total"});
    for (std::size_t i = history_.Size(); i-- > 0;) {
        const RollRecord& record = history_.Newest(i);
        text += CsvLine({FormatIsoTime(record.time), FormatExpression(record), FormatDice(record),
                         std::to_string(record.Total())});
    }
    csv += QByteArray::fromStdString(text);
    return csv;
}

QString HistoryModel::LastResultText() const {
    if (history_.Size() == 0) return {};
    return QString::fromStdString(FormatCopy(history_.Newest(0)));
}

namespace {

// The characters of a row's faces; the narrowest of them bounds how many can fit.
constexpr char kFaceCharacters[] = "0123456789, []";

}  // namespace

HistoryRowDelegate::Columns HistoryRowDelegate::ColumnsOf(const QRect& rect,
                                                          const QFontMetrics& metrics,
                                                          qlonglong total) {
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    const int timeWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00"));
    // Room for every total 100 dice can show, right-aligned, then " = ".
    const int totalWidth = std::max(metrics.horizontalAdvance(QStringLiteral("0000")),
                                    metrics.horizontalAdvance(QString::number(total)));
    const int equals = metrics.horizontalAdvance(QStringLiteral(" = "));
    Columns c;
    c.time = QRect(rect.left(), rect.top(), timeWidth, rect.height());
    c.total = QRect(c.time.right() + 1 + 2 * space, rect.top(), totalWidth, rect.height());
    const int facesLeft = c.total.right() + 1 + equals;
    c.faces =
        QRect(facesLeft, rect.top(), std::max(0, rect.right() + 1 - facesLeft), rect.height());
    return c;
}

QString HistoryRowDelegate::FittedFaces(QString faces, const QFontMetrics& metrics, int width) {
    // Only the start of 100 dice can show: cut to what the narrowest characters could fill
    // before measuring, so a row costs the same however many dice it has.
    int narrowest = metrics.horizontalAdvance(QLatin1Char(kFaceCharacters[0]));
    for (const char ch : kFaceCharacters) {
        if (ch != '\0') narrowest = std::min(narrowest, metrics.horizontalAdvance(QLatin1Char(ch)));
    }
    const qsizetype fits = width / std::max(1, narrowest) + 4;
    if (faces.size() > fits) {
        // A comment's marks and emoji take several characters to a narrow letter, so the cut
        // may fall short of the width: its "…" still says that something was cut. The cut
        // keeps whole letters, told by the characters near it alone.
        QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, faces.constData(),
                                    std::min(faces.size(), fits + 16));
        letters.setPosition(fits);
        if (!letters.isAtBoundary()) letters.toPreviousBoundary();
        faces.truncate(std::max<qsizetype>(0, letters.position()));
        faces += QChar(0x2026);
    }
    return metrics.elidedText(faces, Qt::ElideRight, width);
}

void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();  // the background, the selection and the focus, without the text
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const QFontMetrics& metrics = opt.fontMetrics;
    const qlonglong total = index.data(HistoryModel::TotalRole).toLongLong();
    const Columns c = ColumnsOf(textRect, metrics, total);

    const QString faces =
        FittedFaces(index.data(HistoryModel::FacesRole).toString(), metrics, c.faces.width());

    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                            : QPalette::Inactive;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(
        group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(c.time, flags | Qt::AlignLeft, index.data(HistoryModel::TimeRole).toString());
    painter->drawText(c.total, flags | Qt::AlignRight, QString::number(total));
    painter->drawText(QRect(c.total.right() + 1, c.total.top(),
                            c.faces.left() - c.total.right() - 1, c.total.height()),
                      flags | Qt::AlignHCenter, QStringLiteral("="));
    painter->drawText(c.faces, flags | Qt::AlignLeft, faces);
    painter->restore();
}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text = QStringLiteral("00:00:00  0000 = 0");
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget);
}

}  // namespace velmora::ui
