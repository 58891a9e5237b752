// SPDX-License-Identifier: MIT
// The yardstick for the start-up: the least a Qt Widgets program does to map a window.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 240);
    window.show();
    return app.exec();
}
