// SPDX-License-Identifier: MIT
// The yardstick for the start-up: the least a Qt Widgets program does to map a window. With
// --text, a menu bar of four items and a button, in the Japanese font: what any window with the
// main window's texts pays before it maps.

#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QMainWindow window;
    if (text) {
        QFont font;
        font.setFamilies({QStringLiteral("IPAGothic")});
        font.setPointSize(9);
        window.setFont(font);
        for (const char* caption : {"Load", "Save", "Edit", "Ver"}) {
            window.menuBar()->addAction(QString::fromLatin1(caption));
        }
        auto* button = new QPushButton(QStringLiteral("ストップ"), &window);
        window.setCentralWidget(button);
    }
    window.resize(320, 240);
    window.show();
    return app.exec();
}
