// SPDX-License-Identifier: MIT
#include "ui/widgets/notation_bar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "ui/desktop/screen_reader.h"

namespace velmora::ui {

NotationBar::NotationBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notationBar"));
    InstallTextFieldAccessibility();  // the line reads whole, and its example is no description
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row_ = row;
    row->setSpacing(4);
    column->addLayout(row);

    line_ = new QLineEdit(this);
    line_->setObjectName(QStringLiteral("txtNotation"));
    line_->setAccessibleName(tr("ダイスの式"));
    line_->setPlaceholderText(QStringLiteral("4d6kh3"));  // untranslated: the notation's example
    // Never cut: an expression too long is the parser's to refuse, with its own words.
    line_->setMaxLength(std::numeric_limits<int>::max());
    line_->installEventFilter(this);
    row->addWidget(line_, 1);

    savePreset_ = new QPushButton(tr("プリセットとして保存…"), this);
    savePreset_->setObjectName(QStringLiteral("cmdSavePreset"));
    savePreset_->setAutoDefault(false);
    savePreset_->setFocusPolicy(Qt::TabFocus);
    savePreset_->installEventFilter(this);
    row->addWidget(savePreset_);
    connect(savePreset_, &QPushButton::clicked, this,
            [this] { emit saveAsPresetRequested(Text()); });

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("lblNotationError"));
    error_->setWordWrap(true);
    QPalette palette = error_->palette();
    palette.setColor(QPalette::WindowText, QColor(170, 0, 0));
    error_->setPalette(palette);
    error_->hide();
    column->addWidget(error_);

    connect(line_, &QLineEdit::textEdited, this, [this] {
        browsed_ = -1;
        ClearError();
    });
}

QString NotationBar::Text() const {
    return line_->text();
}

void NotationBar::SetText(const QString& text) {
    line_->setText(text);
    browsed_ = -1;
}

void NotationBar::SetHistory(const QStringList& history) {
    history_ = history;
    browsed_ = -1;
}

void NotationBar::ShowError(int column, const QString& message) {
    error_->setText(message);
    error_->setAccessibleName(message);
    error_->show();
    SetFieldDescription(*line_, message);  // heard once, as it appears
    emit heightChanged();
    if (column >= 1) {
        // Columns count characters; the field counts UTF-16 units.
        const QString text = line_->text();
        int unit = 0;
        for (int c = 1; c < column && unit < text.size(); ++c) {
            unit += text[unit].isHighSurrogate() && unit + 1 < text.size() ? 2 : 1;
        }
        const int length = unit < text.size() && text[unit].isHighSurrogate() ? 2 : 1;
        line_->setSelection(unit, unit < text.size() ? length : 0);
    }
}

void NotationBar::ClearError() {
    if (error_->isHidden()) return;
    error_->hide();
    error_->clear();
    SetFieldDescription(*line_, QString());
    emit heightChanged();
}

int NotationBar::Room() const {
    const QMargins margins = layout()->contentsMargins();
    const QFontMetrics metrics(error_->font());
    return margins.top() + row_->sizeHint().height() + layout()->spacing() +
           std::max(metrics.height(), metrics.lineSpacing()) + margins.bottom();
}

QString NotationBar::ErrorText() const {
    return error_->isHidden() ? QString() : error_->text();
}

void NotationBar::Browse(int step) {
    const int next = std::clamp(browsed_ + step, -1, static_cast<int>(history_.size()) - 1);
    if (next == browsed_) return;
    if (browsed_ == -1) draft_ = line_->text();
    browsed_ = next;
    line_->setText(browsed_ == -1 ? draft_ : history_[browsed_]);
    ClearError();
}

bool NotationBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Return on "Save as preset…" presses it, as Space does; a button outside a dialog has no
    // default to press instead.
    if (watched == savePreset_) {
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !key->isAutoRepeat()) savePreset_->click();
        return enter;
    }
    if (watched != line_) return false;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!key->isAutoRepeat()) emit submitted(line_->text());
            return true;
        case Qt::Key_Up:
            Browse(1);
            return true;
        case Qt::Key_Down:
            Browse(-1);
            return true;
        case Qt::Key_Escape:
            emit closed();
            return true;
        default:
            return false;
    }
}

}  // namespace velmora::ui
