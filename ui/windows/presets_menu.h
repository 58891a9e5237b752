// SPDX-License-Identifier: MIT
#pragma once
// The Presets submenu of the board's menu and what it opens. It reads the presets file on its
// first opening and watches it from then on, so that a change by another running copy of the
// program shows in the menu at once; every change goes through the store, which applies it to
// the file as it stands.

#include <QObject>
#include <QString>
#include <optional>

#include "files/presets_store.h"
#include "ui/windows/app_context.h"

class QFileSystemWatcher;
class QMenu;
class QWidget;

namespace velmora::ui {

class PresetsMenu : public QObject {
    Q_OBJECT
  public:
    // Fills menu each time it opens; dialogs open over window.
    PresetsMenu(AppContext& context, QMenu* menu, QWidget* window);

    files::PresetsStore& Store() { return store_; }
    // Opens the presets window to keep expression under a name; where the presets file cannot
    // be read whole, says why instead.
    void SaveAs(const QString& expression);

  signals:
    // A preset was picked from the menu.
    void chosen(const QString& expression);
    // A dialog is about to open over the window.
    void dialogOpening();
    // The presets file changed, by another copy or by this one outside the presets window.
    void presetsChanged();

  private:
    // Reads the file on first use, giving the shipped presets where there is none, and starts
    // watching it.
    void Load();
    void Fill();
    void Watch();
    void FileMayHaveChanged();
    // Afterwards: the menu, if open, and whoever shows the presets follow the file.
    void Changed();
    // The menu follows a change the presets window made; the window has followed it already.
    void Follow();
    // Says why a change failed; true when it did not.
    bool Done(const std::error_code& error, const QString& failed);
    QString Note() const;
    void Manage();
    void Open(std::optional<QString> toSave);

    AppContext& ctx_;
    QMenu* menu_;
    QWidget* window_;
    files::PresetsStore store_;
    QFileSystemWatcher* watcher_ = nullptr;
    bool loaded_ = false;
    QString seen_;  // FileKey of the presets file as last read
};

}  // namespace velmora::ui
