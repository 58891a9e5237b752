// SPDX-License-Identifier: MIT
#include "ui/windows/frmPresets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

#include "core/notation.h"
#include "files/problems.h"
#include "ui/desktop/screen_reader.h"
#include "ui/placement/KeepOnScreen.h"
#include "ui/widgets/list_box.h"
#include "ui/windows/message_feedback.h"
#include "ui/words/notation_words.h"

namespace velmora::ui {

namespace {

using C = PresetsControls;
constexpr ControlRow<C> kRows[] = {
    VELMORA_CONTROL(C, lstPresets, "", 120, 300, 5100, 1680, &C::fraPresets),
    VELMORA_CONTROL(C, lblName, QT_TRANSLATE_NOOP("Controls", "名前"), 120, 2490, 960, 255),
    VELMORA_CONTROL(C, txtName, "", 1140, 2460, 4260, 300),
    VELMORA_CONTROL(C, lblExpression, QT_TRANSLATE_NOOP("Controls", "式"), 120, 2880, 960, 255),
    VELMORA_CONTROL(C, txtExpression, "", 1140, 2850, 4260, 300),
    VELMORA_CONTROL(C, lblProblem, "", 120, 3240, 5280, 420),
    VELMORA_CONTROL(C, cmdSave, QT_TRANSLATE_NOOP("Controls", "保存"), 120, 3780, 1215, 405),
    VELMORA_CONTROL(C, cmdRename, QT_TRANSLATE_NOOP("Controls", "名前変更"), 1470, 3780, 1215, 405),
    VELMORA_CONTROL(C, cmdDelete, QT_TRANSLATE_NOOP("Controls", "削除"), 2820, 3780, 1215, 405),
    VELMORA_CONTROL(C, cmdClose, QT_TRANSLATE_NOOP("Controls", "閉じる"), 4185, 3780, 1215, 405),
    VELMORA_CONTROL(C, fraPresets, QT_TRANSLATE_NOOP("Controls", "プリセット一覧"), 90, 90, 5340,
                    2235),
};

QString Row(const files::Preset& preset) {
    return preset.name + QStringLiteral(" — ") + preset.expression;
}

// The expression's fault in words, or empty when it parses.
QString ExpressionProblem(const QString& expression) {
    const notation::ParseResult parsed = notation::Parse(expression.trimmed().toStdString());
    return parsed ? QString() : ParseErrorText(parsed.error);
}

}  // namespace

frmPresets::frmPresets(AppContext& context, QWidget* mainWindow, files::PresetsStore& store,
                       std::optional<QString> toSave)
    : DialogBase(mainWindow, tr("プリセット"), 5520, 4320, QColor(192, 192, 192)),
      ctx_(context),
      store_(store) {
    setObjectName(QStringLiteral("frmPresets"));
    controls_ = Build(kRows);
    ListBox* list = controls_.lstPresets;
    list->setSortingEnabled(false);  // the file's order, as the menu shows them
    list->setAccessibleName(controls_.fraPresets->title());
    ReadCurrentRowOnFocus(*list);  // opened on the list, its row is heard with it
    // Each box is read by its label.
    controls_.lblName->setBuddy(controls_.txtName);
    controls_.lblExpression->setBuddy(controls_.txtExpression);
    controls_.txtExpression->setMaxLength(static_cast<int>(notation::kMaxLength));
    QLabel* problem = controls_.lblProblem;
    problem->setWordWrap(true);
    problem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = problem->palette();
    palette.setColor(QPalette::WindowText, QColor(170, 0, 0));
    problem->setPalette(palette);

    // A preset is chosen by selecting it; the list's current row alone (given it with the focus)
    // chooses nothing.
    connect(list, &QListWidget::itemSelectionChanged, this, [this] { Choose(SelectedRow()); });
    connect(controls_.txtName, &QLineEdit::textChanged, this, &frmPresets::ShowProblem);
    connect(controls_.txtExpression, &QLineEdit::textChanged, this, &frmPresets::ShowProblem);
    connect(controls_.cmdSave, &QPushButton::clicked, this, &frmPresets::cmdSave_Click);
    connect(controls_.cmdRename, &QPushButton::clicked, this, &frmPresets::cmdRename_Click);
    connect(controls_.cmdDelete, &QPushButton::clicked, this, &frmPresets::cmdDelete_Click);
    connect(controls_.cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    Refresh();
    Choose(-1);
    if (toSave) {
        const QString expression = toSave->trimmed();
        controls_.txtExpression->setText(expression);
        // The expression names itself until the player names it otherwise.
        if (!files::PresetNameProblem(expression)) controls_.txtName->setText(expression);
        saving_ = true;
        SetDefaultButton(controls_.cmdSave);
        controls_.txtName->setFocus();
        controls_.txtName->selectAll();
    } else {
        list->setFocus();
    }
    ShowProblem();
    PlaceDialog(this, mainWindow, 300, 650);
}

void frmPresets::Refresh() {
    Fill(-1);
}

void frmPresets::Fill(int instead) {
    ListBox* list = controls_.lstPresets;
    const std::vector<files::Preset>& presets = store_.Current().presets;
    const QSignalBlocker quiet(list);
    list->clear();
    int keep = -1;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        list->addItem(Row(presets[i]));
        if (keep < 0 && !chosen_.isEmpty() && files::SamePresetName(presets[i].name, chosen_)) {
            keep = static_cast<int>(i);
        }
    }
    if (keep < 0 && instead >= 0 && !presets.empty()) {
        keep = std::min(instead, static_cast<int>(presets.size()) - 1);
    }
    list->setCurrentRow(keep);
    Choose(keep);
}

int frmPresets::SelectedRow() const {
    const QList<QListWidgetItem*> selected = controls_.lstPresets->selectedItems();
    return selected.isEmpty() ? -1 : controls_.lstPresets->row(selected.first());
}

const files::Preset* frmPresets::Chosen() const {
    const int row = SelectedRow();
    const std::vector<files::Preset>& presets = store_.Current().presets;
    if (row < 0 || row >= static_cast<int>(presets.size())) return nullptr;
    return &presets[static_cast<std::size_t>(row)];
}

void frmPresets::Choose(int row) {
    // The boxes follow a preset newly chosen, never the same one changed under the typing.
    const files::Preset* chosen = row >= 0 ? Chosen() : nullptr;
    controls_.cmdRename->setEnabled(chosen != nullptr);
    controls_.cmdDelete->setEnabled(chosen != nullptr);
    const QString before = std::exchange(chosen_, chosen != nullptr ? chosen->name : QString());
    if (chosen == nullptr || files::SamePresetName(before, chosen->name)) return;
    controls_.txtName->setText(chosen->name);
    controls_.txtExpression->setText(chosen->expression);
}

void frmPresets::ShowProblem() {
    // The expression's fault first: it is what a save would keep.
    QString words = controls_.txtExpression->text().trimmed().isEmpty()
                        ? QString()
                        : ExpressionProblem(controls_.txtExpression->text());
    const QString name = controls_.txtName->text().trimmed();
    if (words.isEmpty() && !name.isEmpty()) {
        if (const std::error_code problem = files::PresetNameProblem(name)) {
            words = files::ReasonOf(problem);
        }
    }
    controls_.lblProblem->setText(words);
    controls_.lblProblem->setAccessibleName(words);
}

QString frmPresets::SaveFailedText() {
    return tr("プリセットを保存できませんでした。");
}

bool frmPresets::Changed(const std::error_code& error, const QString& failed, int instead) {
    // Whatever failed, another copy may have changed the file meanwhile: the list shows it.
    Fill(instead);
    emit presetsChanged();
    if (!error) return true;
    ctx_.feedback.Tell(FailureText(failed, files::ReasonOf(error)));
    return false;
}

void frmPresets::cmdSave_Click() {
    const QString name = controls_.txtName->text().trimmed();
    const QString expression = controls_.txtExpression->text().trimmed();
    const QString failed = SaveFailedText();
    if (const std::error_code problem = files::PresetNameProblem(name)) {
        ctx_.feedback.Tell(FailureText(failed, files::ReasonOf(problem)));
        controls_.txtName->setFocus();
        return;
    }
    if (const QString words = ExpressionProblem(expression); !words.isEmpty()) {
        ctx_.feedback.Tell(FailureText(failed, words));
        controls_.txtExpression->setFocus();
        return;
    }
    const std::vector<files::Preset>& presets = store_.Current().presets;
    const bool taken = std::any_of(presets.begin(), presets.end(), [&](const files::Preset& p) {
        return files::SamePresetName(p.name, name);
    });
    if (taken &&
        !ctx_.feedback.AskOkCancel(tr("同じ名前のプリセットがあります。置き換えますか？"))) {
        return;
    }
    // Saved, the preset saved is the one chosen; else the choice stays.
    const std::error_code error = store_.Save({name, expression});
    if (!error) chosen_ = name;
    if (!Changed(error, failed)) return;
    const QString saved = tr("プリセットを保存しました。");
    if (!saving_) {
        Announce(saved);
        return;
    }
    // Opened to save, the window has done what it was opened for: the main window it closes
    // back to says so.
    if (QWidget* main = parentWidget()) AnnounceWhenFocused(*main, saved);
    accept();
}

void frmPresets::cmdRename_Click() {
    const files::Preset* chosen = Chosen();
    if (chosen == nullptr) return;
    const QString from = chosen->name;
    const QString name = controls_.txtName->text().trimmed();
    if (name == from) return;
    const QString failed = tr("プリセットの名前を変えられませんでした。");
    // Said before anything is written, as the store would refuse it too.
    const std::vector<files::Preset>& presets = store_.Current().presets;
    const bool taken = std::any_of(presets.begin(), presets.end(), [&](const files::Preset& p) {
        return &p != chosen && files::SamePresetName(p.name, name);
    });
    if (taken) {
        ctx_.feedback.Tell(FailureText(failed, files::ReasonOf(files::Problem::PresetNameTaken)));
        return;
    }
    const std::error_code error = store_.Rename(from, name);
    if (!error) chosen_ = name;
    Changed(error, failed);
}

void frmPresets::cmdDelete_Click() {
    const files::Preset* chosen = Chosen();
    if (chosen == nullptr) return;
    // The preset asked about is the one deleted, by its name: while the question is open
    // another copy may change the file, and the list with it.
    const QString name = chosen->name;
    if (!ctx_.feedback.AskOkCancel(tr("プリセット「%1」を削除しますか？").arg(name))) return;
    const int row = SelectedRow();
    chosen_.clear();
    Changed(store_.Remove(name), tr("プリセットを削除できませんでした。"), row);
}

}  // namespace velmora::ui
