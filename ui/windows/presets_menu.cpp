// SPDX-License-Identifier: MIT
#include "ui/windows/presets_menu.h"

#include <QFileSystemWatcher>
#include <QMenu>
#include <algorithm>

#include "files/problems.h"
#include "ui/windows/frmPresets.h"
#include "ui/windows/message_feedback.h"
#include "ui/windows/windows_logging.h"

namespace velmora::ui {

Q_LOGGING_CATEGORY(lcPresets, "velmora.ui.presets")

namespace {

// A menu of more is no menu to choose from; the rest are in the manager.
constexpr std::size_t kMenuEntries = 200;
// Line numbers named in the menu's note; the count says how many more.
constexpr std::size_t kNamedLines = 10;

}  // namespace

PresetsMenu::PresetsMenu(AppContext& context, QMenu* menu, QWidget* window)
    : QObject(window), ctx_(context), menu_(menu), window_(window), store_(context.folder) {
    connect(menu_, &QMenu::aboutToShow, this, &PresetsMenu::Fill);
}

void PresetsMenu::Load() {
    if (loaded_) return;
    loaded_ = true;
    // First use gives the shipped presets, kept from now on. The menu opening is no time for a
    // message; a failed write is tried again at the next change.
    if (const std::error_code error = store_.KeepShipped()) {
        qCWarning(lcPresets) << "the shipped presets could not be kept:" << files::ReasonOf(error);
    }
    seen_ = files::FileKey(files::NativeOf(files::PresetsFile(ctx_.folder)));
    Watch();
}

void PresetsMenu::Watch() {
    if (watcher_ == nullptr) {
        watcher_ = new QFileSystemWatcher(this);
        // The folder tells of a file made or renamed over; the file of a change in place.
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this,
                &PresetsMenu::FileMayHaveChanged);
        connect(watcher_, &QFileSystemWatcher::fileChanged, this, &PresetsMenu::FileMayHaveChanged);
        watcher_->addPath(ctx_.folder.DataRoot());
    }
    // A rename over the file ends the watch of the file it replaced.
    const QString path = files::PresetsFile(ctx_.folder);
    if (!watcher_->files().contains(path)) watcher_->addPath(path);
}

void PresetsMenu::FileMayHaveChanged() {
    Watch();
    // The folder changes with every file in it; only a new version of this one counts.
    const QString key = files::FileKey(files::NativeOf(files::PresetsFile(ctx_.folder)));
    if (key == seen_) return;
    store_.Reload();
    Changed();
}

void PresetsMenu::Changed() {
    Follow();
    emit presetsChanged();
}

void PresetsMenu::Follow() {
    seen_ = files::FileKey(files::NativeOf(files::PresetsFile(ctx_.folder)));
    if (menu_->isVisible()) Fill();
}

void PresetsMenu::Fill() {
    Load();
    menu_->clear();
    const std::vector<files::Preset>& presets = store_.Current().presets;
    for (std::size_t i = 0; i < std::min(presets.size(), kMenuEntries); ++i) {
        const files::Preset& preset = presets[i];
        QAction* action = menu_->addAction(preset.name);
        action->setToolTip(preset.expression);
        action->setStatusTip(preset.expression);
        const QString expression = preset.expression;
        connect(action, &QAction::triggered, this, [this, expression] { emit chosen(expression); });
    }
    if (presets.size() > kMenuEntries) {
        const int more = static_cast<int>(presets.size() - kMenuEntries);
        menu_->addAction(tr("ほか %n 件は「プリセットの管理…」に", nullptr, more))
            ->setEnabled(false);
    }
    if (!presets.empty()) menu_->addSeparator();
    QAction* manage = menu_->addAction(tr("プリセットの管理…"));
    manage->setObjectName(QStringLiteral("menuManagePresets"));
    manage->setEnabled(!presets.empty());
    connect(manage, &QAction::triggered, this, &PresetsMenu::Manage);
    // Said in the menu itself, which is open: a message box would close it.
    const QString note = Note();
    if (!note.isEmpty()) menu_->addAction(note)->setEnabled(false);
}

QString PresetsMenu::Note() const {
    const files::PresetsRead& read = store_.Current();
    if (read.unreadable) {
        return tr("presets.txt を読めません。%1").arg(files::ReasonOf(read.unreadable));
    }
    if (read.skipped.empty()) return {};
    QStringList lines;
    for (std::size_t i = 0; i < std::min(read.skipped.size(), kNamedLines); ++i) {
        lines << QString::number(read.skipped[i]);
    }
    if (read.skipped.size() > kNamedLines) lines << QStringLiteral("…");
    return tr("presets.txt の %1 行目を読み飛ばしました", nullptr,
              static_cast<int>(read.skipped.size()))
        .arg(lines.join(QStringLiteral(", ")));
}

bool PresetsMenu::Done(const std::error_code& error, const QString& failed) {
    if (!error) return true;
    ctx_.feedback.Tell(FailureText(failed, files::ReasonOf(error)));
    return false;
}

void PresetsMenu::SaveAs(const QString& expression) {
    Load();
    if (const std::error_code unreadable = store_.Reload().unreadable) {
        // Nothing is written over what could not be read: said before a name is asked for.
        Done(unreadable, frmPresets::SaveFailedText());
        return;
    }
    Open(expression);
}

void PresetsMenu::Manage() {
    Load();
    store_.Reload();
    Open(std::nullopt);
}

void PresetsMenu::Open(std::optional<QString> toSave) {
    frmPresets window(ctx_, window_, store_, std::move(toSave));
    // The window follows the file, changed there or by another copy, and the menu the window.
    connect(this, &PresetsMenu::presetsChanged, &window, &frmPresets::Refresh);
    connect(&window, &frmPresets::presetsChanged, this, &PresetsMenu::Follow);
    emit dialogOpening();
    window.exec();
}

}  // namespace velmora::ui
