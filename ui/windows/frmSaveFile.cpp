// SPDX-License-Identifier: MIT
#include "ui/windows/frmSaveFile.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "files/settings_file.h"
#include "files/text_helpers.h"
#include "ui/placement/KeepOnScreen.h"

namespace velmora::ui {

namespace {

constexpr ControlSpec kRows[] = {
    {"txtFileName", ControlKind::TextBox, "", 180, 300, 2715, 270, "Frame4"},
    {"cmdSave", ControlKind::Button, "保存", 600, 960, 1095, 375},
    {"cmdCansel", ControlKind::Button, "Cansel", 1800, 960, 1095, 375},
    {"Frame4", ControlKind::Frame, "ﾌｧｲﾙ名", 60, 120, 3075, 705},
};

}  // namespace

frmSaveFile::frmSaveFile(AppContext& context, QWidget* mainWindow)
    : DialogBase(mainWindow, QStringLiteral("Save"), 3240, 1425, QColor(192, 192, 192)),
      ctx_(context) {
    setObjectName(QStringLiteral("frmSaveFile"));
    controls_ = Build(kRows);

    txtFileName_ = controls_.Get<QLineEdit>(QStringLiteral("txtFileName"));
    txtFileName_->setFont(JapaneseFont(FontFace::Gothic, 9.75));
    txtFileName_->setMaxLength(std::numeric_limits<int>::max());

    connect(controls_.Get<QPushButton>(QStringLiteral("cmdSave")), &QPushButton::clicked, this,
            &frmSaveFile::cmdSave_Click);
    connect(controls_.Get<QPushButton>(QStringLiteral("cmdCansel")), &QPushButton::clicked, this,
            &QDialog::reject);

    // As the dialog opens.
    txtFileName_->setText(
        files::TrimSpaces(QString::fromStdString(ctx_.state.CurrentSettings.Name)));
    txtFileName_->setFocus();
    PlaceDialog(this, mainWindow, 300, 650);
}

void frmSaveFile::cmdSave_Click() {
    const QString name = files::TrimSpaces(txtFileName_->text());
    if (name.isEmpty()) {
        ctx_.feedback.Tell(QStringLiteral("保存ファイル名を入力してください。"));
        txtFileName_->setFocus();
        return;
    }
    // A failed save has told the user already; the dialog stays open with the typed text.
    if (files::SaveDiceFile(name, ctx_.state, ctx_.folder, ctx_.feedback) != files::kStatusOk) {
        return;
    }
    ctx_.feedback.Tell(QStringLiteral("セーブしました。"));
    accept();
}

}  // namespace velmora::ui
