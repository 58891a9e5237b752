// SPDX-License-Identifier: MIT
// The yardstick for the board's cost: a plain Qt program of 100 QLabels showing the same die
// pictures under the same 50 ms timer, each label a new random face at every tick.
// plain_labels <icons folder> <side in pixels> <milliseconds>: prints the processor time per
// tick in ms and the ticks run.

#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdio>
#include <random>
#include <vector>

namespace {

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: plain_labels <icons folder> <side> <milliseconds>\n");
        return 2;
    }
    const QString icons = QString::fromLocal8Bit(argv[1]);
    const int side = std::atoi(argv[2]);
    const int runMs = std::atoi(argv[3]);
    QWidget window;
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
    std::array<QLabel*, 100> labels{};
    for (int i = 0; i < 100; ++i) {
        labels[static_cast<std::size_t>(i)] = new QLabel(&window);
        labels[static_cast<std::size_t>(i)]->setGeometry(12 + (i % 10) * pitch,
                                                         12 + (i / 10) * pitch, side, side);
        labels[static_cast<std::size_t>(i)]->setPixmap(faces[static_cast<std::size_t>(i % 6)]);
    }
    window.resize(24 + 10 * pitch, 24 + 10 * pitch);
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
    const double cpuBefore = ProcessCpuMs();
    timer.start();
    QTimer::singleShot(runMs, Qt::PreciseTimer, &app, &QApplication::quit);
    app.exec();
    const double cpuMs = ProcessCpuMs() - cpuBefore;
    if (ticks == 0) return 1;
    std::printf("%.4f %ld\n", cpuMs / static_cast<double>(ticks), ticks);
    return 0;
}
