// SPDX-License-Identifier: MIT
#include "ui/windows/frmVer.h"

#include <QLabel>
#include <QPushButton>

#include "assets/face_pictures.h"
#include "ui/board/icon_pictures.h"
#include "ui/placement/KeepOnScreen.h"
#include "ui/widgets/image_box.h"

namespace velmora::ui {

namespace {

constexpr ControlSpec kRows[] = {
    {"lblTitle", ControlKind::Label, "ソフトウェア名称", 120, 60, 2835, 315},
    {"lblVer", ControlKind::Label, "バージョン", 120, 480, 2715, 225},
    {"Image1", ControlKind::Image, "", 480, 780, 480, 480},
    {"Label1", ControlKind::Label, "by.Tavoric", 1200, 780, 1155, 225},
    {"cmdOK", ControlKind::Button, "OK", 1140, 1080, 1275, 375},
};

}  // namespace

frmVer::frmVer(AppContext&, QWidget* mainWindow)
    : DialogBase(mainWindow, QStringLiteral("Ver."), 3090, 1650) {
    setObjectName(QStringLiteral("frmVer"));
    controls_ = Build(kRows);

    auto* title = controls_.Get<QLabel>(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(JapaneseFont(FontFace::Gothic, 12, true));
    SetBackground(title, QColor(255, 255, 128));
    SetFixedSingleBorder(title);
    controls_.Get<QLabel>(QStringLiteral("lblVer"))->setAlignment(Qt::AlignCenter);
    controls_.Get<QLabel>(QStringLiteral("Label1"))->setAlignment(Qt::AlignCenter);

    // The die picture at its own size, 32 x 32 pixels, drawn at the screen's pixel ratio.
    auto* image = controls_.Get<ImageBox>(QStringLiteral("Image1"));
    image->SetStretch(false);
    image->SetPicture(PreparePicture(assets::DieSixPicture(), 32, devicePixelRatioF()));

    auto* ok = controls_.Get<QPushButton>(QStringLiteral("cmdOK"));
    SetDefaultButton(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // As the dialog opens.
    title->setText(QStringLiteral("Velmora"));
    controls_.Get<QLabel>(QStringLiteral("lblVer"))
        ->setText(QStringLiteral("バージョン ： 20070521版"));
    PlaceDialog(this, mainWindow, 300, 650);
}

}  // namespace velmora::ui
