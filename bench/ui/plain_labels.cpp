// SPDX-License-Identifier: MIT
// The yardstick for the board's cost: a plain Qt program of 100 QLabels showing the same die
// pictures under the same 50 ms timer, each label a new random face at every tick.
// plain_labels <icons folder> <side in pixels> <milliseconds> [labels]: prints the processor time
// per tick in ms, the ticks run, then the resident kB, the X server's ms and request bytes per
// tick and the pixels painted per tick (see x_server_meter.h). 100 labels unless told; with
// "text" after the count, a menu bar and a button in the Japanese font as well.

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "process_status.h"
#include "x_server_meter.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: plain_labels <icons folder> <side> <milliseconds> [labels [text]]\n");
        return 2;
    }
    const QString icons = QString::fromLocal8Bit(argv[1]);
    const int side = std::atoi(argv[2]);
    const int runMs = std::atoi(argv[3]);
    const int count = argc > 4 ? std::clamp(std::atoi(argv[4]), 1, 100) : 100;
    const bool text = argc > 5 && std::strcmp(argv[5], "text") == 0;
    QWidget window;
    if (text) {
        // The texts of a dice window: a menu bar and a button in the Japanese font.
        QFont font;
        font.setFamilies({QStringLiteral("IPAGothic")});
        font.setPointSize(9);
        window.setFont(font);
        auto* bar = new QMenuBar(&window);
        for (const char* caption : {"Load", "Save", "Edit", "Ver"}) {
            bar->addAction(QString::fromLatin1(caption));
        }
        auto* button = new QPushButton(QStringLiteral("ストップ"), &window);
        button->move(0, bar->sizeHint().height());
    }
    const qreal ratio = window.devicePixelRatioF();
    // Faces 1 to 6 from their numbered icons, laid on the window colour as the board lays them.
    std::vector<QPixmap> faces;
    for (int v = 1; v <= 6; ++v) {
        const QIcon icon(icons + QStringLiteral("/sai%1.ico").arg(v, 2, 10, QLatin1Char('0')));
        QPixmap face(QSize(side, side) * ratio);
        face.setDevicePixelRatio(ratio);
        face.fill(window.palette().color(QPalette::Window));
        QPainter painter(&face);
        painter.drawPixmap(QRect(0, 0, side, side), icon.pixmap(QSize(side, side), ratio));
        painter.end();
        faces.push_back(face);
    }
    const int pitch = side + 4;
    std::vector<QLabel*> labels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        labels[static_cast<std::size_t>(i)] = new QLabel(&window);
        labels[static_cast<std::size_t>(i)]->setGeometry(12 + (i % 10) * pitch,
                                                         12 + (i / 10) * pitch, side, side);
        labels[static_cast<std::size_t>(i)]->setPixmap(faces[static_cast<std::size_t>(i % 6)]);
    }
    const int columns = std::min(count, 10);
    const int rows = (count + 9) / 10;
    window.resize(24 + columns * pitch, 24 + rows * pitch);
    window.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QApplication::processEvents();

    std::mt19937 random(20261224u);
    std::uniform_int_distribution<int> face(0, 5);
    long ticks = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QLabel* label : labels)
            label->setPixmap(faces[static_cast<std::size_t>(face(random))]);
        ++ticks;
    });
    velmora::bench::PaintedArea painted;
    for (QLabel* label : labels) label->installEventFilter(&painted);
    velmora::bench::TickMeter meter;
    meter.Begin();
    timer.start();
    QTimer::singleShot(runMs, Qt::PreciseTimer, &app, &QApplication::quit);
    app.exec();
    if (ticks == 0) return 1;
    meter.End(ticks, velmora::bench::StatusKb("VmRSS"), painted.pixels);
    std::printf("%s\n", meter.Line().c_str());
    return 0;
}
