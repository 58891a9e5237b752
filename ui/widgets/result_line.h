// SPDX-License-Identifier: MIT
#pragma once
// An expression's result below the board: the total in large type, the text form, and the
// total's chance and rank ("14 · 12.3 % · higher than 65 % of rolls"), with the odds given the
// locked dice while some are locked. A repeated expression has all its totals on one line, and
// the text form and the chance of each repetition in a list that scrolls, a few lines high.

#include <QClipboard>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/notation.h"
#include "ui/widgets/odds_service.h"
#include "ui/words/fairness_words.h"

class QLabel;

namespace velmora::ui {

// The repetitions' list: as high as its lines, up to a few of them, and then it scrolls.
class ResultList : public QScrollArea {
    Q_OBJECT
  public:
    static constexpr int kLines = 4;  // the most lines shown at once

    explicit ResultList(QWidget* parent = nullptr);
    // The rows (an HTML table of them) and the first kLines of them alone, which measure the
    // height shown.
    void SetRows(const QString& rows, const QString& shown, const QString& spoken);
    QLabel* Rows() const { return rows_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    QLabel* rows_ = nullptr;
    QLabel* shown_ = nullptr;  // never shown: measures the rows in sight
};

class ResultLine : public QWidget {
    Q_OBJECT
  public:
    explicit ResultLine(OddsService& odds, QWidget* parent = nullptr);

    // Shows a stopped roll of expression (the totals of its repetitions, one for most) with its
    // text form (a repetition's a line), and asks the odds of one repetition's total, and those
    // given the locked dice where held names some. The expression's comment names it. Whether
    // its height changed (heightChanged was sent).
    bool ShowResult(const notation::Expression& expression, const std::vector<std::int64_t>& totals,
                    const QString& text, const HeldChains& held = {});
    // The locked dice changed: the odds given them, or none.
    void FollowHeld(const HeldChains& held);
    // The least width in logical pixels the result needs for every total from low to high, so
    // that none is cut: the total in its large type, beside the margins.
    int WidthFor(std::int64_t low, std::int64_t high) const;

    QString CommentText() const;
    QString TotalText() const;
    // A repetition's text form a line, and its chance a line.
    QString FormText() const;
    QString OddsText() const;
    // The list of a repeated roll's repetitions; hidden for one roll.
    const ResultList* List() const { return list_; }

    // Hidden, it tells its height again when next shown.
    void setVisible(bool visible) override;

  signals:
    // The result changed its height: the window must make room for it or take it back.
    void heightChanged();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowOdds();
    // heightChanged where the height at the line's width is not the one told last; whether so.
    bool TellHeight();
    void Answered(const QString& key, const OddsAnswer& odds);
    // The chance and rank of one total, from the odds.
    QString ChanceOf(std::int64_t total) const;
    // What a label of the line copied, without the break chances its text form carries.
    void CleanCopy(QClipboard::Mode mode);
    // The large type, shrunk where the window is narrower than the total.
    void FitTotal();

    OddsService& odds_;
    QLabel* comment_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* form_ = nullptr;
    QLabel* chance_ = nullptr;
    ResultList* list_ = nullptr;
    std::optional<notation::Expression> expression_;
    std::vector<std::int64_t> totals_;
    QStringList forms_;  // a repetition's text form each
    QStringList chances_;
    OddsAnswer answer_;  // the odds of one repetition, once known
    OddsGivenHeld held_;
    int toldHeight_ = -1;  // none told while hidden
};

}  // namespace velmora::ui
