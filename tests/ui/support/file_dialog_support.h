// SPDX-License-Identifier: MIT
#pragma once
// Pieces of the load and save dialog tests: opening a dialog from the menu bar, clicks by name,
// settings files as bytes, a snapshot of a folder tree and a file that cannot be removed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>

#include "core/dice_settings.h"
#include "files/settings_file.h"
#include "gui_fixture.h"
#include "modal_driver.h"

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora::test {

// Clicks the menu bar item actionName ("menuLoad", "menuSave", ...) with the mouse and runs
// inside(dialog) once the modal dialog is up and active. A dialog still open afterwards is closed
// by its close box. False when no dialog of that type opened or one is still up afterwards.
// result, when given, receives what the dialog finished with.
template <typename Dialog>
bool OpenFromMenu(QMainWindow& main, const QString& actionName,
                  const std::function<void(Dialog&)>& inside, int* result = nullptr) {
    QMenuBar* bar = main.menuBar();
    QAction* action = bar->findChild<QAction*>(actionName);
    if (action == nullptr) return false;
    const bool ran = WhileModal<Dialog>(
        [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center()); },
        inside, 5000, result);
    return ran && QApplication::activeModalWidget() == nullptr;
}

inline QPushButton* Button(QWidget& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// A left click on the named button.
inline void Click(QWidget& dialog, const char* name) {
    QPushButton* button = Button(dialog, name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

inline QStringList Items(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
}

inline QStringList SelectedTexts(const QListWidget& list) {
    QStringList texts;
    for (const QListWidgetItem* item : list.selectedItems()) texts << item->text();
    return texts;
}

inline QListWidgetItem* ItemWithText(const QListWidget& list, const QString& text) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->text() == text) return list.item(i);
    }
    return nullptr;
}

// A mouse click on the entry.
inline void ClickItem(QListWidget& list, const QString& text) {
    QListWidgetItem* item = ItemWithText(list, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    list.scrollToItem(item);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
}

inline void DoubleClickItem(QListWidget& list, const QString& text) {
    QListWidgetItem* item = ItemWithText(list, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    list.scrollToItem(item);
    DoubleClick(list.viewport(), list.visualItemRect(item).center());
}

// The file a save of settings writes.
inline QByteArray SettingsBytes(const DiceSettings& settings) {
    const std::optional<QByteArray> bytes = files::EncodeSettingsFile(settings);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(QByteArray());
}

// A settings file with line number (1..30) replaced by text.
inline QByteArray WithLine(const QByteArray& file, int number, const QByteArray& text) {
    QList<QByteArray> lines = file.split('\n');
    lines[number - 1] = text + '\r';
    return lines.join('\n');
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Every entry under root, as paths relative to it, folders with a trailing '/', sorted.
inline QStringList Tree(const QString& root) {
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        it.next();
        QString entry = base.relativeFilePath(it.filePath());
        if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) entry += u'/';
        entries << entry;
    }
    entries.sort();
    return entries;
}

// Keeps a file from being removed while it lives: the immutable flag where the user may set it
// (root, on ext4 and the like), else a folder without write permission around it (any other
// user). Active() is false when neither works here.
class UndeletableFile {
  public:
    explicit UndeletableFile(const QString& path) : path_(path) {
#ifdef __linux__
        if (geteuid() == 0) {
            active_ = SetImmutable(true);
        } else {
            folder_ = QFileInfo(path).absolutePath();
            active_ = chmod(QFile::encodeName(folder_).constData(), 0555) == 0;
        }
#endif
    }
    ~UndeletableFile() {
#ifdef __linux__
        if (!active_) return;
        if (folder_.isEmpty()) {
            SetImmutable(false);
        } else {
            chmod(QFile::encodeName(folder_).constData(), 0755);
        }
#endif
    }
    UndeletableFile(const UndeletableFile&) = delete;
    UndeletableFile& operator=(const UndeletableFile&) = delete;

    bool Active() const {
        return active_;
    }

  private:
#ifdef __linux__
    bool SetImmutable(bool on) {
        const int fd = open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return done;
    }
#endif

    QString path_;
    QString folder_;
    bool active_ = false;
};

// One row of a dialog's control table: twips inside the container (nullptr: the window).
struct ControlCase {
    const char* name;
    const char* caption;  // empty for a text box or a list
    int left, top, width, height;
    const char* container;
};

// The load and save dialogs as their tables give them: a light grey modal tool window with no
// minimise or maximise button, title and client size (twips) as given, at the main window's
// left + 300, top + 650; every control in its place and container with its caption, no button
// default or auto-default, and every control in rowPointSize when one is given.
inline void ExpectFileDialogTable(QWidget& dialog, const QWidget& main, const QString& title,
                                  int width, int height, std::initializer_list<ControlCase> rows,
                                  std::optional<double> rowPointSize = std::nullopt) {
    const ui::Twips tw = GuiFixture::Tw();
    EXPECT_EQ(dialog.windowTitle(), title);
    EXPECT_EQ(dialog.size(), tw.Size(width, height));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(dialog.pos() - main.pos(), tw.Point(300, 650));
    for (const ControlCase& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* w = dialog.findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), tw.Rect(row.left, row.top, row.width, row.height));
        const QString parent =
            row.container ? QString::fromLatin1(row.container) : dialog.objectName();
        EXPECT_EQ(w->parentWidget()->objectName(), parent);
        if (rowPointSize) {
            EXPECT_DOUBLE_EQ(w->font().pointSizeF(), *rowPointSize);
        }
        const QString caption = QString::fromUtf8(row.caption);
        if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            EXPECT_EQ(frame->title(), caption);
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(button->text(), caption);
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
    }
}

}  // namespace velmora::test
