// SPDX-License-Identifier: MIT
#include "ui/widgets/result_line.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "core/odds.h"
#include "ui/desktop/fonts.h"

namespace velmora::ui {

namespace {

constexpr double kTotalPoints = 18.0;
constexpr double kLeastTotalPoints = 6.0;
constexpr int kMargin = 4;
constexpr int kChanceGap = 12;  // between a repetition's text form and its chance
constexpr QChar kBreakChance(0x200b);

// The text form with break chances after its separators, so that a long run without spaces
// (a long expression as written) wraps too.
QString Breakable(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (const QChar c : text) {
        out += c;
        if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u')' || c == u'}') {
            out += kBreakChance;
        }
    }
    return out;
}

QFont TotalFont(double points) {
    return JapaneseFont(FontFace::PGothic, points, true);
}

}  // namespace

ResultList::ResultList(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("lstResultRows"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The board's keys stay the board's: the wheel and the scroll bar scroll the list.
    setFocusPolicy(Qt::NoFocus);
    rows_ = new QLabel(this);
    rows_->setObjectName(QStringLiteral("lblResultRows"));
    rows_->setWordWrap(true);
    rows_->setTextFormat(Qt::RichText);
    rows_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rows_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setWidget(rows_);
    shown_ = new QLabel(this);
    shown_->setWordWrap(true);
    shown_->setTextFormat(Qt::RichText);
    shown_->hide();
    viewport()->setAutoFillBackground(false);
    rows_->setAutoFillBackground(false);
}

void ResultList::SetRows(const QString& rows, const QString& shown, const QString& spoken) {
    rows_->setText(rows);
    rows_->setAccessibleName(spoken);
    shown_->setText(shown);
    updateGeometry();
}

int ResultList::heightForWidth(int width) const {
    const int content = rows_->heightForWidth(std::max(1, width));
    const int most = shown_->heightForWidth(std::max(1, width));
    if (content <= most) return content;
    // Taller than it shows: it scrolls, and its scroll bar takes some of the width.
    return shown_->heightForWidth(std::max(1, width - verticalScrollBar()->sizeHint().width()));
}

QSize ResultList::sizeHint() const {
    const QSize own = rows_->sizeHint();
    return {own.width(), heightForWidth(own.width())};
}

QSize ResultList::minimumSizeHint() const {
    return {1, std::min(sizeHint().height(), fontMetrics().lineSpacing())};
}

ResultLine::ResultLine(OddsService& odds, QWidget* parent) : QWidget(parent), odds_(odds) {
    setObjectName(QStringLiteral("resultLine"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, 2, kMargin, 2);
    column->setSpacing(1);
    comment_ = new QLabel(this);
    comment_->setObjectName(QStringLiteral("lblResultComment"));
    QFont bold = comment_->font();
    bold.setBold(true);
    comment_->setFont(bold);
    comment_->setWordWrap(true);
    comment_->setTextFormat(Qt::PlainText);
    comment_->hide();
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lblResultTotal"));
    total_->setFont(TotalFont(kTotalPoints));
    // A repeated roll's totals wrap between each other; one total never breaks.
    total_->setWordWrap(true);
    form_ = new QLabel(this);
    form_->setObjectName(QStringLiteral("lblResultText"));
    form_->setWordWrap(true);
    form_->setTextFormat(Qt::PlainText);
    chance_ = new QLabel(this);
    chance_->setObjectName(QStringLiteral("lblResultOdds"));
    chance_->setWordWrap(true);
    chance_->setTextFormat(Qt::PlainText);
    for (QLabel* label : {comment_, total_, form_, chance_}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
    list_ = new ResultList(this);
    list_->hide();
    column->addWidget(list_);
    connect(&odds_, &OddsService::answered, this, &ResultLine::Answered);
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &ResultLine::CleanCopy);
}

bool ResultLine::ShowResult(const notation::Expression& expression,
                            const std::vector<std::int64_t>& totals, const QString& text,
                            const HeldChains& held) {
    expression_ = expression;
    totals_ = totals;
    forms_ = text.split(u'\n');
    const QString comment = QString::fromStdString(expression.Comment());
    comment_->setText(comment);
    comment_->setAccessibleName(comment);
    comment_->setVisible(!comment.isEmpty());
    QStringList numbers;
    for (const std::int64_t total : totals) numbers << QString::number(total);
    total_->setText(numbers.join(QStringLiteral(", ")));
    total_->setAccessibleName(total_->text());
    FitTotal();
    // One roll has its text form and chance below the total; the repetitions of several, each a
    // line of the list.
    const bool repeated = totals.size() > 1;
    form_->setVisible(!repeated);
    chance_->setVisible(!repeated);
    list_->setVisible(repeated);
    form_->setText(repeated ? QString() : Breakable(text));
    form_->setAccessibleName(repeated ? QString() : text);
    answer_ = odds_.Ask(expression);
    held_.Clear();
    held_.Follow(odds_, expression, held);
    ShowOdds();
    return TellHeight();
}

void ResultLine::FollowHeld(const HeldChains& held) {
    if (!expression_ || !held_.Follow(odds_, *expression_, held)) return;
    ShowOdds();
    TellHeight();
}

bool ResultLine::TellHeight() {
    const int height = heightForWidth(std::max(1, width()));
    if (height == toldHeight_) return false;
    toldHeight_ = height;
    emit heightChanged();
    return true;
}

void ResultLine::setVisible(bool visible) {
    if (!visible) toldHeight_ = -1;
    QWidget::setVisible(visible);
}

QString ResultLine::ChanceOf(std::int64_t total) const {
    if (answer_ == nullptr) return tr("確率を計算しています…");
    if (!answer_->Computed()) return tr("正確な確率は求められません");
    // untranslated: the line's own separators between words translated on their own
    return QStringLiteral("%1 · %2 · %3")
        .arg(QString::number(total), PercentText(answer_->Probability(total)),
             RankText(total, *answer_));
}

void ResultLine::ShowOdds() {
    // A line for each repetition's total: the odds are those of one repetition.
    chances_.clear();
    for (const std::int64_t total : totals_) chances_ << ChanceOf(total);
    if (totals_.size() <= 1) {
        QString line = chances_.join(u'\n');
        // "at least" the total on the board: how likely the locked dice make a roll as good.
        if (held_.Following() && !totals_.empty()) {
            line += u'\n' + HeldLine(held_.Odds().get(), totals_.front());
        }
        chance_->setText(line);
        chance_->setAccessibleName(line);
        return;
    }
    const QString table = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">%1</table>");
    QString rows;
    QString shown;
    QStringList spoken;
    for (qsizetype i = 0; i < chances_.size(); ++i) {
        const QString form = forms_.value(i);
        rows += QStringLiteral("<tr><td style=\"padding-right: %1px\">%2</td><td>%3</td></tr>")
                    .arg(kChanceGap)
                    .arg(Breakable(form).toHtmlEscaped(), chances_[i].toHtmlEscaped());
        if (i + 1 == ResultList::kLines) shown = rows;
        spoken << form << chances_[i];
    }
    list_->SetRows(table.arg(rows), table.arg(shown.isEmpty() ? rows : shown), spoken.join(u'\n'));
}

void ResultLine::Answered(const QString& key, const OddsAnswer& odds) {
    if (!expression_) return;
    if (key == QString::fromStdString(expression_->Source())) {
        answer_ = odds;
    } else if (!held_.Take(key, odds)) {
        return;
    }
    ShowOdds();
    TellHeight();  // the answer may take more lines than the wait did
}

void ResultLine::CleanCopy(QClipboard::Mode mode) {
    // The labels copy (Ctrl+C, their menu, the selection) through Qt's own text control, which
    // gives no say in what it copies: the break chances are taken out of it here. Only our own
    // text forms carry them, so a copy with them while a label holds a selection is ours.
    if (!form_->hasSelectedText() && !list_->Rows()->hasSelectedText()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* copied = clipboard->mimeData(mode);
    if (copied == nullptr || !copied->text().contains(kBreakChance)) return;
    auto* clean = new QMimeData;
    clean->setText(copied->text().remove(kBreakChance));
    if (copied->hasHtml()) clean->setHtml(copied->html().remove(kBreakChance));
    clipboard->setMimeData(clean, mode);  // changed() again, now with nothing to take out
}

int ResultLine::WidthFor(std::int64_t low, std::int64_t high) const {
    const QFontMetrics metrics(TotalFont(kTotalPoints));
    const int widest = std::max(metrics.horizontalAdvance(QString::number(low)),
                                metrics.horizontalAdvance(QString::number(high)));
    return widest + 2 * kMargin + metrics.averageCharWidth();
}

void ResultLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitTotal();
}

void ResultLine::FitTotal() {
    // Every digit shows: the type shrinks where the line is narrower than the widest total.
    const int room = std::max(1, width() - 2 * kMargin);
    const auto widest = [this](const QFontMetrics& metrics) {
        int most = 0;
        for (const QString& total : total_->text().split(QStringLiteral(", "))) {
            most = std::max(most, metrics.horizontalAdvance(total + u','));
        }
        return most;
    };
    const QFont font = FitToWidth(TotalFont(kTotalPoints), kLeastTotalPoints, 0.5, room, widest);
    if (total_->font() != font) total_->setFont(font);
}

QString ResultLine::CommentText() const {
    return comment_->text();
}

QString ResultLine::TotalText() const {
    return total_->text();
}

QString ResultLine::FormText() const {
    return forms_.join(u'\n');
}

QString ResultLine::OddsText() const {
    return list_->isHidden() ? chance_->text() : chances_.join(u'\n');
}

}  // namespace velmora::ui
