// SPDX-License-Identifier: MIT
#include "gui_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "assets/ico_file.h"
#include "main_window_parts.h"
#include "ui/windows/frmDice.h"

namespace velmora::test {

bool RecordingFeedback::AskOkCancel(const QString& text) {
    calls << QStringLiteral("ask:") + text;
    if (whileAsking) whileAsking();
    return answers.isEmpty() ? true : answers.takeFirst();
}

void RecordingFeedback::Tell(const QString& text) {
    calls << QStringLiteral("tell:") + text;
}

void RecordingFeedback::SetBusy(bool busy) {
    calls << (busy ? QStringLiteral("busy:1") : QStringLiteral("busy:0"));
}

GuiFixture::GuiFixture()
    : ctx_{state_,
           files::ProgramFolder(dir_.path()),
           random_,
           feedback_,
           [this] { ++beeps_; },
           [this] { ++quits_; }} {
    QDir(dir_.path()).mkpath(QStringLiteral("icons"));
    QDir(dir_.path()).mkpath(QStringLiteral("dat"));
}

GuiFixture::~GuiFixture() {
    main_.reset();
    QApplication::processEvents();
}

ui::frmDice& GuiFixture::OpenMain(bool show) {
    main_ = std::make_unique<ui::frmDice>(ctx_);
    if (show) {
        main_->show();
        QApplication::processEvents();
    }
    return *main_;
}

ui::frmDice& GuiFixture::OpenActiveMain() {
    ui::frmDice& w = OpenMain();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
}

void GuiFixture::WriteIcon(const QString& name, const QColor& colour, QList<int> sizes) {
    QList<QImage> images;
    for (int side : sizes) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        images << image;
    }
    ASSERT_TRUE(assets::WriteIco(dir_.filePath(QStringLiteral("icons/") + name + ".ico"), images));
}

void GuiFixture::WriteBytes(const QString& relativePath, const QByteArray& bytes) {
    QFile file(dir_.filePath(relativePath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void GuiFixture::Spin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

bool GuiFixture::SpinUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

bool GuiFixture::WaitForTicks(const QTimer& timer, int ticks, int ms) {
    const QSignalSpy timeouts(&timer, &QTimer::timeout);
    return SpinUntil([&] { return timeouts.count() >= ticks; }, ms);
}

bool GuiFixture::WaitForStop(int ms) {
    return SpinUntil([this] { return !TimerOf(Main()).isActive(); }, ms);
}

QMenu* GuiFixture::OpenMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

ui::Twips GuiFixture::Tw() {
    return ui::Twips::ForScreen(QGuiApplication::primaryScreen());
}

QColor CentreColour(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

}  // namespace velmora::test
