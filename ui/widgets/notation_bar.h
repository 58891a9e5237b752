// SPDX-License-Identifier: MIT
#pragma once
// The line where the player types a dice expression, shown below the board once asked for.

#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora::ui {

// A text field with its keys: Return hands the text on, Up and Down go through the expressions
// typed before, Escape closes the line. A fault is shown beside it in words, with its column
// selected in the text.
class NotationBar : public QWidget {
    Q_OBJECT
  public:
    explicit NotationBar(QWidget* parent = nullptr);

    QLineEdit* Line() const { return line_; }
    QString Text() const;
    void SetText(const QString& text);
    // The expressions typed before, newest first.
    void SetHistory(const QStringList& history);
    const QStringList& History() const { return history_; }
    // Shows the fault of the text at column (from 1, in characters; 0 for none).
    void ShowError(int column, const QString& message);
    void ClearError();
    QString ErrorText() const;
    // The line's height with a fault of one line shown, whether one is shown or not, at any
    // width: the room the board leaves it, so that a fault coming or going never moves the dice.
    int Room() const;

  signals:
    void submitted(const QString& text);
    void saveAsPresetRequested(const QString& text);
    void closed();
    // The error line was shown or hidden: the window must make room for it or take it back.
    void heightChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Browse(int step);

    QHBoxLayout* row_ = nullptr;  // the field and its button
    QLineEdit* line_ = nullptr;
    QPushButton* savePreset_ = nullptr;
    QLabel* error_ = nullptr;
    QStringList history_;
    int browsed_ = -1;  // the history entry shown, -1 for the text being typed
    QString draft_;     // the text being typed, kept while the history is shown
};

}  // namespace velmora::ui
