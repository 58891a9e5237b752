// SPDX-License-Identifier: MIT
#include "ui/windows/frmCustum.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

#include "assets/ico_file.h"
#include "files/program_folder.h"
#include "files/text_helpers.h"
#include "ui/board/icon_pictures.h"
#include "ui/placement/KeepOnScreen.h"
#include "ui/widgets/image_box.h"
#include "ui/windows/frmSelectIcon.h"

namespace velmora::ui {

namespace {

// Cell 0 stands in the control table; the other 20 cells are laid out from it when the dialog
// opens.
constexpr int kCellLeft = 150;
constexpr int kCellTop = 300;
constexpr int kCellWidth = 555;
constexpr int kCellHeight = 855;
constexpr int kPictureDx = 30;
constexpr int kPictureDy = 240;
constexpr int kPictureSide = 480;
constexpr int kCellsPerRow = 5;
constexpr int kCellPitchX = 660;
constexpr int kCellPitchY = 860;

constexpr ControlSpec kRows[] = {
    {"Frame1", ControlKind::Frame, "出目の範囲", 120, 120, 2445, 1005},
    {"Label4(1)", ControlKind::Label, "最小値（0～20）", 180, 300, 1350, 180, "Frame1"},
    {"txtMin", ControlKind::TextBox, "1", 1680, 300, 315, 270, "Frame1"},
    {"Label3(2)", ControlKind::Label, "最大値（0～20）", 180, 660, 1350, 180, "Frame1"},
    {"txtMax", ControlKind::TextBox, "6", 1680, 630, 315, 270, "Frame1"},
    {"Frame3", ControlKind::Frame, "個数", 120, 1200, 2445, 975},
    {"Label2(0)", ControlKind::Label, "何個振る?(1～100)", 120, 300, 1845, 255, "Frame3"},
    {"txtNum", ControlKind::TextBox, "2", 1920, 240, 435, 270, "Frame3"},
    {"Label2(1)", ControlKind::Label, "一列の個数(1～10)", 120, 600, 1845, 255, "Frame3"},
    {"txtInLine", ControlKind::TextBox, "2", 1920, 600, 435, 270, "Frame3"},
    {"Frame2", ControlKind::Frame, "大きさ", 120, 2280, 2445, 975},
    {"optSize(0)", ControlKind::Option, "1/2", 150, 300, 675, 195, "Frame2"},
    {"optSize(1)", ControlKind::Option, "標準", 1080, 300, 705, 195, "Frame2"},
    {"optSize(2)", ControlKind::Option, "×2", 150, 600, 705, 195, "Frame2"},
    {"optSize(3)", ControlKind::Option, "×4", 1080, 600, 705, 195, "Frame2"},
    {"chkTotal", ControlKind::CheckBox, "合計値を表示する", 240, 3450, 1905, 180},
    {"chkSound", ControlKind::CheckBox, "音を出す", 240, 3750, 1875, 180},
    {"cmdSet", ControlKind::Button, "セット", 240, 4320, 1095, 405},
    {"cmdCansel", ControlKind::Button, "閉じる", 1440, 4320, 1095, 405},
    {"fraIcon", ControlKind::Frame, "出目ごとのアイコン設定", 2640, 120, 3495, 4725},
    {"Label1", ControlKind::Label, "ﾀﾞﾌﾞﾙｸﾘｯｸでｱｲｺﾝ変更", 1200, 480, 2055, 225, "fraIcon"},
    {"lblNo(0)", ControlKind::Label, "0", kCellLeft, kCellTop, kCellWidth, kCellHeight, "fraIcon"},
    {"imgSai(0)", ControlKind::Image, "", kCellLeft + kPictureDx, kCellTop + kPictureDy,
     kPictureSide, kPictureSide, "fraIcon"},
};

const QColor kValid(255, 255, 255);
const QColor kInvalid(255, 0, 0);
const QColor kHighlight(0, 255, 255);

// Longest text each box takes from the keyboard.
constexpr int kMinLength = 2;
constexpr int kMaxLength = 2;
constexpr int kNumLength = 3;
constexpr int kInLineLength = 2;

// Check boxes 180 twips and option buttons 195 twips high are lower than most styles' marks; the
// mark shrinks to the control's height so that it is drawn whole, and the text follows the mark
// as closely as on the classic Windows controls, so captions sized for those fit.
class FitMarkStyle : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
            case PM_IndicatorWidth:
            case PM_IndicatorHeight:
            case PM_ExclusiveIndicatorWidth:
            case PM_ExclusiveIndicatorHeight:
                return widget != nullptr ? std::min(size, widget->height()) : size;
            case PM_CheckBoxLabelSpacing:
            case PM_RadioButtonLabelSpacing:
                return std::min(size, kMarkToText);
            default:
                return size;
        }
    }

    // The whole control takes clicks and is the place a screen reader reads, as on the classic
    // Windows controls, not only its mark and caption.
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        if (element == SE_CheckBoxClickRect || element == SE_RadioButtonClickRect) {
            return option->rect;
        }
        return QProxyStyle::subElementRect(element, option, widget);
    }

  private:
    static constexpr int kMarkToText = 4;  // pixels
};

QStyle* MarkStyle() {
    static QStyle* const style = [] {
        auto* fit = new FitMarkStyle;
        fit->setParent(qApp);
        return fit;
    }();
    return style;
}

QString CellName(const char* array, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

// 0 clear, 1 ticked. Any other value (only a hand-edited settings file holds one) shows greyed:
// GetData reads greyed as 0, which is also how the board treats such a value, so an untouched box
// keeps the board as it is. A click ticks it, and the box has two states from then on.
void ShowFlag(QCheckBox* box, std::int16_t value) {
    if (value == 0 || value == 1) {
        box->setTristate(false);
        box->setCheckState(value == 1 ? Qt::Checked : Qt::Unchecked);
    } else {
        box->setCheckState(Qt::PartiallyChecked);
    }
}

}  // namespace

frmCustum::frmCustum(AppContext& context, QWidget* mainWindow)
    : DialogBase(mainWindow, QStringLiteral("Edit"), 6225, 4935), ctx_(context) {
    setObjectName(QStringLiteral("frmCustum"));
    controls_ = Build(kRows);

    // Sizes itself to its text: the place stays, the size follows the caption.
    controls_.Get<QLabel>(QStringLiteral("Label4(1)"))->adjustSize();
    controls_.Get<QLabel>(QStringLiteral("Label3(2)"))->adjustSize();

    txtMin_ = controls_.Get<QLineEdit>(QStringLiteral("txtMin"));
    txtMax_ = controls_.Get<QLineEdit>(QStringLiteral("txtMax"));
    txtNum_ = controls_.Get<QLineEdit>(QStringLiteral("txtNum"));
    txtInLine_ = controls_.Get<QLineEdit>(QStringLiteral("txtInLine"));
    txtMin_->setMaxLength(kMinLength);
    txtMax_->setMaxLength(kMaxLength);
    txtNum_->setMaxLength(kNumLength);
    txtInLine_->setMaxLength(kInLineLength);
    for (QLineEdit* box : {txtMin_, txtMax_, txtNum_, txtInLine_}) SetBackground(box, kValid);

    for (int i = 0; i < 4; ++i) {
        optSize_[static_cast<std::size_t>(i)] = controls_.Get<QRadioButton>(CellName("optSize", i));
    }
    optSize_[1]->setChecked(true);
    for (QRadioButton* option : optSize_) {
        option->setStyle(MarkStyle());
        option->installEventFilter(this);
    }
    chkTotal_ = controls_.Get<QCheckBox>(QStringLiteral("chkTotal"));
    chkSound_ = controls_.Get<QCheckBox>(QStringLiteral("chkSound"));
    for (QCheckBox* box : {chkTotal_, chkSound_}) {
        box->setStyle(MarkStyle());
        box->setChecked(true);
        connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
    }

    connect(controls_.Get<QPushButton>(QStringLiteral("cmdSet")), &QPushButton::clicked, this,
            &frmCustum::cmdSet_Click);
    connect(controls_.Get<QPushButton>(QStringLiteral("cmdCansel")), &QPushButton::clicked, this,
            &QDialog::reject);

    lblNo_[0] = controls_.Get<QLabel>(CellName("lblNo", 0));
    imgSai_[0] = controls_.Get<ImageBox>(CellName("imgSai", 0));

    // As the dialog opens.
    ctx_.dialogs.DialogResult = 0;
    working_ = ctx_.state.CurrentSettings;
    LayOutCells();
    DispData();
    if (mainWindow != nullptr) PlaceDialog(this, mainWindow, 300, 650);
}

void frmCustum::LayOutCells() {
    QWidget* frame = controls_.Widget(QStringLiteral("fraIcon"));
    const QFont bold = JapaneseFont(FontFace::Gothic, 9, true);
    const QColor buttonFace = palette().color(QPalette::Button);
    for (int i = 0; i < kFaceValues; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (i > 0) {
            const int left = kCellLeft + ((i - 1) % kCellsPerRow) * kCellPitchX;
            const int top = kCellTop + kCellPitchY + ((i - 1) / kCellsPerRow) * kCellPitchY;
            auto* label = new QLabel(QString::number(i), frame);
            label->setObjectName(CellName("lblNo", i));
            label->setGeometry(TwipsOf().Rect(left, top, kCellWidth, kCellHeight));
            lblNo_[slot] = label;
            auto* picture = new ImageBox(frame);
            picture->setObjectName(CellName("imgSai", i));
            picture->setGeometry(
                TwipsOf().Rect(left + kPictureDx, top + kPictureDy, kPictureSide, kPictureSide));
            imgSai_[slot] = picture;
            controls_.Add(label->objectName(), label);
            controls_.Add(picture->objectName(), picture);
        }
        QLabel* label = lblNo_[slot];
        label->setFont(bold);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        SetBackground(label, i == 0 ? kHighlight : buttonFace);
        label->installEventFilter(this);
        ImageBox* picture = imgSai_[slot];
        picture->SetStretch(true);
        picture->raise();  // in front of its label
        connect(picture, &ImageBox::Clicked, this, [this, i] { lblNo_Click(i); });
        connect(picture, &ImageBox::DoubleClicked, this, [this, i] { lblNo_DblClick(i); });
    }
}

void frmCustum::ShowNumber(QLineEdit* box, int limit, std::int16_t value) {
    // A value from a hand-edited file may be longer than the box takes from the keyboard; it is
    // shown whole (GetData rejects it), and the box then takes that many characters.
    const QString text = QString::number(value);
    box->setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
    box->setText(text);
    // A text wider than the box shows its start, a minus sign included, not its end.
    box->setCursorPosition(0);
}

void frmCustum::DispData() {
    const DiceSettings& s = ctx_.state.CurrentSettings;
    ShowNumber(txtMin_, kMinLength, s.MinFace);
    ShowNumber(txtMax_, kMaxLength, s.MaxFace);
    ShowNumber(txtNum_, kNumLength, s.DiceCount);
    ShowNumber(txtInLine_, kInLineLength, s.PerRow);
    // A size code outside 0..3 switches no option on; GetData then gives 1, the size the board
    // already shows for such a code.
    for (int i = 0; i < 4; ++i) {
        QRadioButton* option = optSize_[static_cast<std::size_t>(i)];
        option->setAutoExclusive(false);
        option->setChecked(i == s.SizeCode);
        option->setAutoExclusive(true);
    }
    ShowFlag(chkTotal_, s.ShowTotal);
    ShowFlag(chkSound_, s.Sound);
    for (int i = 0; i < kFaceValues; ++i) {
        const QString name =
            files::TrimSpaces(QString::fromStdString(s.FaceIcon[static_cast<std::size_t>(i)]));
        LoadPicToImgBox(static_cast<std::int16_t>(i), IconPath(name));
    }
    // Paint and timers only: input waits until the dialog is up.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::int16_t frmCustum::GetData() {
    std::int16_t result = 0;
    for (QLineEdit* box : {txtMin_, txtMax_, txtNum_, txtInLine_}) SetBackground(box, kValid);
    struct Check {
        QLineEdit* box;
        std::int16_t DiceSettings::*field;
        int low, high;
    };
    // Bottom to top, so the focus ends in the failing box nearest the top.
    const Check checks[] = {
        {txtInLine_, &DiceSettings::PerRow, 1, 10},
        {txtNum_, &DiceSettings::DiceCount, 1, 100},
        {txtMax_, &DiceSettings::MaxFace, 0, 20},
        {txtMin_, &DiceSettings::MinFace, 0, 20},
    };
    for (const Check& c : checks) {
        const QString text = c.box->text();
        const std::int16_t value = files::ToInteger(text);
        working_.*c.field = value;
        // Only the plain decimal form counts: "05", "+5", "5.0", "1e1" or an empty box do not.
        const bool valid =
            files::TrimSpaces(text) == QString::number(value) && value >= c.low && value <= c.high;
        if (!valid) {
            SetBackground(c.box, kInvalid);
            c.box->setFocus(Qt::OtherFocusReason);
            result = -1;
        }
    }
    if (working_.MinFace > working_.MaxFace) {
        SetBackground(txtMin_, kInvalid);
        SetBackground(txtMax_, kInvalid);
        txtMin_->setFocus(Qt::OtherFocusReason);
        result = -1;
    }
    working_.ShowTotal = chkTotal_->checkState() == Qt::Checked ? 1 : 0;
    working_.Sound = chkSound_->checkState() == Qt::Checked ? 1 : 0;
    working_.SizeCode = 1;
    for (int i = 0; i < 4; ++i) {
        if (optSize_[static_cast<std::size_t>(i)]->isChecked()) {
            working_.SizeCode = static_cast<std::int16_t>(i);
            break;
        }
    }
    return result;
}

void frmCustum::LoadPicToImgBox(std::int16_t pIdx, const std::optional<files::NativePath>& pPath) {
    if (pIdx < 0 || pIdx >= kFaceValues) return;
    ImageBox* box = imgSai_[static_cast<std::size_t>(pIdx)];
    const int side = TwipsOf().X(kPictureSide);
    const qreal ratio = devicePixelRatioF();
    const std::optional<QImage> image =
        ReadIconPicture(icons_, pPath, static_cast<int>(std::lround(side * ratio)));
    if (!image) {
        box->Clear();
        return;
    }
    box->SetPicture(PreparePicture(*image, side, ratio));
}

std::optional<files::NativePath> frmCustum::IconPath(const QString& trimmedName) const {
    // A name that would leave the icons folders gives no path, which loads as a missing file.
    return ctx_.folder.FindIcon(trimmedName);
}

void frmCustum::cmdSet_Click() {
    if (GetData() != 0) return;
    ctx_.state.CurrentSettings = working_;
    ctx_.dialogs.DialogResult = 1;
    accept();
}

void frmCustum::lblNo_Click(int face) {
    const QColor buttonFace = palette().color(QPalette::Button);
    for (QLabel* label : lblNo_) SetBackground(label, buttonFace);
    SetBackground(lblNo_[static_cast<std::size_t>(face)], kHighlight);
}

void frmCustum::lblNo_DblClick(int face) {
    const auto slot = static_cast<std::size_t>(face);
    ctx_.dialogs.PickedIconName = working_.FaceIcon[slot];
    {
        frmSelectIcon picker(ctx_, MainWindow(), this);
        picker.exec();
    }
    if (ctx_.dialogs.PickedIconName.empty()) return;
    // A picked file that has gone or cannot be read leaves the cell empty; the name is stored all
    // the same, as for a picture that fails when the dialog opens.
    const QString name = files::TrimSpaces(QString::fromStdString(ctx_.dialogs.PickedIconName));
    LoadPicToImgBox(static_cast<std::int16_t>(face), IconPath(name));
    working_.FaceIcon[slot] = name.toStdString();
}

bool frmCustum::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn) {
        // Tab enters the size options at the one that is on, as on Windows.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        auto* option = qobject_cast<QRadioButton*>(watched);
        if (option != nullptr && !option->isChecked() &&
            (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
            for (QRadioButton* on : optSize_) {
                if (on->isChecked()) {
                    on->setFocus(reason);
                    break;
                }
            }
        }
        return DialogBase::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) {
        return DialogBase::eventFilter(watched, event);
    }
    const auto found = std::find(lblNo_.begin(), lblNo_.end(), watched);
    if (found == lblNo_.end()) return DialogBase::eventFilter(watched, event);
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
    const int face = static_cast<int>(found - lblNo_.begin());
    if (type == QEvent::MouseButtonPress) {
        lblNo_Click(face);
    } else {
        lblNo_DblClick(face);
    }
    return true;
}

void frmCustum::keyPressEvent(QKeyEvent* event) {
    // A key reaches the window itself only while no control has the focus: then Escape ends the
    // program. Escape typed in a control arrives here unhandled by it and does nothing.
    if (event->key() == Qt::Key_Escape) {
        QWidget* focus = focusWidget();
        if ((focus == nullptr || focus == this) && ctx_.quit) ctx_.quit();
        event->accept();
        return;
    }
    DialogBase::keyPressEvent(event);
}

}  // namespace velmora::ui
