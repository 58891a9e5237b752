// SPDX-License-Identifier: MIT
#include "ui/windows/frmDice.h"

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "assets/face_pictures.h"
#include "assets/ico_file.h"
#include "core/roll_history.h"
#include "files/text_helpers.h"
#include "ui/board/accessibility.h"
#include "ui/board/board_area.h"
#include "ui/desktop/fonts.h"
#include "ui/placement/KeepOnScreen.h"
#include "ui/placement/device_pixels.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/history_model.h"
#include "ui/widgets/key_preview.h"
#include "ui/widgets/notation_bar.h"
#include "ui/widgets/result_line.h"
#include "ui/windows/frmCustum.h"
#include "ui/windows/frmSaveFile.h"
#include "ui/windows/frmSelectFile.h"
#include "ui/windows/frmVer.h"
#include "ui/windows/windows_logging.h"

namespace velmora::ui {

Q_LOGGING_CATEGORY(lcMainWindow, "velmora.ui.main")

namespace {

constexpr int kButtonWidth = 1005;
constexpr int kButtonHeight = 345;
constexpr int kTotalWidth = 1005;
constexpr int kTotalHeight = 375;

}  // namespace

void RollButton::mousePressEvent(QMouseEvent* event) {
    // Every mouse button rolls; there is no click action.
    setDown(true);
    event->accept();
    emit mouseDown();
}

void RollButton::mouseReleaseEvent(QMouseEvent* event) {
    setDown(false);
    event->accept();
    emit mouseUp();
}

void RollButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

frmDice::frmDice(AppContext& context)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      ctx_(context),
      twips_(Twips::ForScreen(QGuiApplication::primaryScreen())) {
    setObjectName(QStringLiteral("frmDice"));
    setWindowTitle(QStringLiteral("Dice"));  // untranslated: until the board names the window
    setWindowIcon(QIcon(QPixmap::fromImage(assets::DieSixPicture())));
    setFont(JapaneseFont(FontFace::Gothic, 9));
    InstallAccessibility();

    tmrDice_ = new QTimer(this);
    tmrDice_->setObjectName(QStringLiteral("tmrDice"));
    tmrDice_->setTimerType(Qt::PreciseTimer);
    tmrDice_->setInterval(50);
    model_ = new DiceModel(ctx_.state, ctx_.random, *this, *this, this);
    model_->setObjectName(QStringLiteral("diceModel"));
    BuildClient();
    BuildMenuBar();
    connect(tmrDice_, &QTimer::timeout, this, &frmDice::tmrDice_Timer);
    // The window's key preview: Space and Escape whatever control has the focus.
    new KeyPreview(
        this, [this](QWidget* receiver, QEvent* event) { return PreviewEvent(receiver, event); });
    BuildTableFeatures();

    // Start-up.
    ctx_.random.SeedFromClock();
    DiceIni();
    ctx_.state.CurrentSettings = ctx_.state.DefaultSettings;
    FormRefresh();
    model_->Reset();
    CentreOnScreen();
}

void frmDice::BuildMenuBar() {
    QMenuBar* bar = menuBar();
    const struct {
        const char* name;
        const char* caption;
        void (frmDice::*open)();
    } items[] = {
        {"menuLoad", "Load", &frmDice::menuLoad_Click},
        {"menuSave", "Save", &frmDice::menuSave_Click},
        {"menuEDit", "Edit", &frmDice::menuEDit_Click},
        {"menuVer", "Ver", &frmDice::menuVer_Click},
    };
    for (const auto& item : items) {
        QAction* action = bar->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        connect(action, &QAction::triggered, this, item.open);
    }
}

void frmDice::BuildClient() {
    // The client area: the board under the roll button and the total. They stand beside the
    // board, not in it, so that keys a control leaves unused (Return on the roll button) never
    // reach the dice.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client_ = new BoardArea(client);
    client_->setObjectName(QStringLiteral("board"));
    client_->setAccessibleName(QCoreApplication::translate("Accessibility", "サイコロ"));
    auto* fill = new QVBoxLayout(client);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);  // the lines below the board take their own height, no more
    fill->addWidget(client_);
    setCentralWidget(client);
    // Dice 2..99 start in a grid; they are seen there only where no layout places them.
    for (int i = 0; i < kDiceSlots; ++i) {
        client_->SetDieGeometry(
            i, i < 2 ? twips_.Rect(180 + i * 570, 180, 480, 480)
                     : twips_.Rect(180 + (i % 10) * 540, 720 + (i / 10) * 540, 465, 465));
    }
    // A face without a loaded picture shows its built-in one, drawn when first needed; the
    // start-up rebuild prepares the faces in range for the dice and gives every die its face.

    lblTotal_ = new QLabel(QStringLiteral("12"), client);
    lblTotal_->setObjectName(QStringLiteral("lblTotal"));
    totalFont_ = JapaneseFont(FontFace::PGothic, 15.75, true);
    lblTotal_->setFont(totalFont_);
    lblTotal_->setAlignment(Qt::AlignCenter);
    SetBackground(lblTotal_, lblTotal_->palette().color(QPalette::Base));
    SetFixedSingleBorder(lblTotal_);
    lblTotal_->setGeometry(twips_.Rect(4560, 180, kTotalWidth, kTotalHeight));
    lblTotal_->hide();

    cmdStop_ = new RollButton(tr("振る"), client);
    cmdStop_->setObjectName(QStringLiteral("cmdStop"));
    cmdStop_->setAutoDefault(false);
    cmdStop_->setGeometry(twips_.Rect(4560, 660, kButtonWidth, kButtonHeight));
    connect(cmdStop_, &RollButton::mouseDown, this, &frmDice::cmdStop_MouseDown);
    connect(cmdStop_, &RollButton::mouseUp, this, &frmDice::cmdStop_MouseUp);
    // Tab and Shift+Tab go between the roll button and the board.
    setTabOrder(cmdStop_, client_);
    connect(client_, &BoardArea::dieActivated, this, &frmDice::imgDice_Click);
    // The model tells a new arrangement ahead of the faces, so the dice stand where they go
    // before the board takes their looks.
    connect(model_, &DiceModel::arrangementChanged, this, &frmDice::PlaceDice);
    client_->SetModel(model_);
    connect(model_, &DiceModel::changed, this, &frmDice::ShowTotal);
    connect(model_, &DiceModel::stopped, this, &frmDice::DiceStopped);
}

void frmDice::CentreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const double left = (twips_.ToTwipsX(s.width()) - outerWidth_) / 2.0;
        const double top = (twips_.ToTwipsY(s.height()) - outerHeight_) / 2.0;
        move(s.x() + twips_.X(static_cast<int>(left)), s.y() + twips_.Y(static_cast<int>(top)));
    }
}

frmDice::~frmDice() = default;

void frmDice::DiceIni() {
    // The board stretches every die's picture to the die.
    velmora::DiceIni(ctx_.state);
}

void frmDice::FormRefresh() {
    // Every step is guarded on its own: a failing step is skipped and the next one runs.
    const DiceSettings& s = ctx_.state.CurrentSettings;
    try {
        LoadFacePictures();
    } catch (const std::bad_alloc& error) {  // no memory for a picture: the old ones stay
        qCWarning(lcMainWindow) << "loading the face pictures failed:" << error.what();
    }
    lblTotal_->setVisible(s.ShowTotal == 1);
    ShowTotal();  // the text it took while hidden, fitted
    const BoardPlan plan = PlanBoard();
    PrepareFacePictures(plan.dieSize);
    placed_ = {};
    ApplyPlan(plan);
    KeepInSightAfterRebuild();
    DrawTitleSeparator();
    ctx_.random.SeedFromClock();
    // History counts the faces of the table's range from the start, not from its first roll.
    history_->UseFaceRange(model_->DrawnRange().low, model_->DrawnRange().high);
    recordStops_ = std::exchange(rebuildRolls_, false);
    try {
        model_->RebuildRoll();
    } catch (const std::runtime_error& error) {  // settings outside the dice or the faces
        recordStops_ = true;
        qCWarning(lcMainWindow) << "the first roll failed:" << error.what();
        return;  // the rebuild ends with the failed roll
    }
    recordStops_ = true;
    // Explosions may have placed the dice anew.
    KeepInSightAfterRebuild();
}

DiceSettings frmDice::PictureSettings() const {
    DiceSettings s = ctx_.state.CurrentSettings;
    const FaceRange faces = model_->PictureFaces();
    s.MinFace = static_cast<std::int16_t>(faces.low);
    s.MaxFace = static_cast<std::int16_t>(faces.high);
    return s;
}

BoardRoom frmDice::Room() const {
    BoardRoom room;
    const QFontMetrics metrics(client_->font());
    room.textWidth = [this, metrics](const QString& text) {
        return twips_.ToTwipsX(metrics.horizontalAdvance(text) + metrics.averageCharWidth());
    };
    room.textHeight = twips_.ToTwipsY(metrics.height());
    const QMargins frame = isVisible() ? DeviceFrameMargins(this) : QMargins();
    const double scale = DeviceScale(this);
    const int frameWidth = LogicalLengthFor(frame.left() + frame.right(), scale);
    room.totalWidth = [this, frameWidth](std::int64_t low, std::int64_t high) {
        return twips_.ToTwipsX(resultLine_->WidthFor(low, high) + frameWidth);
    };
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        room.maxWidth = twips_.ToTwipsX(area.width());
        room.maxHeight =
            std::max(1, twips_.ToTwipsY(area.height() - RoomOfLines(area.width() - frameWidth)));
    }
    return room;
}

BoardPlan frmDice::PlanBoard() const {
    const BoardRoom room = Room();
    bool fits = false;
    BoardPlan plan = PlanAbove(room, fits);
    // The lines below wrap more in a narrow window: where they leave the board too little of the
    // screen, a wider window gives it more.
    for (const int share : {2, 1}) {
        if (fits || room.maxWidth <= 0) break;
        BoardRoom wider = room;
        wider.minWidth = room.maxWidth / share;
        plan = PlanAbove(wider, fits);
    }
    return plan;
}

BoardPlan frmDice::PlanAbove(BoardRoom room, bool& fits) const {
    BoardPlan plan = model_->Plan(room);
    fits = plan.fits;
    // The lines below the board wrap by the window's width: in a window narrower than the
    // screen they are taller, and the board has that much less height.
    const QScreen* screen = this->screen();
    if (screen == nullptr) return plan;
    const int area = twips_.ToTwipsY(screen->availableGeometry().height());
    const QMargins frame = isVisible() ? DeviceFrameMargins(this) : QMargins();
    const auto lines = [&] {
        return twips_.ToTwipsY(
            RoomOfLines(std::max(1, twips_.X(plan.width) - frame.left() - frame.right())));
    };
    for (int pass = 0; pass < 2 && plan.height + lines() > area; ++pass) {
        room.maxHeight = std::max(1, area - lines());
        plan = model_->Plan(room);
    }
    fits = plan.fits && plan.height + lines() <= area;
    return plan;
}

int frmDice::LinesHeight(int width) const {
    return NotationLineHeight(width) + ResultLineHeight(width);
}

int frmDice::RoomOfLines(int width) const {
    const int line = notation_ == nullptr || notation_->isHidden() ? 0 : notation_->Room();
    return line + ResultLineHeight(width);
}

void frmDice::PlaceDice() {
    ApplyPlan(PlanBoard());
}

void frmDice::ApplyPlan(const BoardPlan& plan) {
    if (plan == placed_ && plan.width == outerWidth_ && plan.height == outerHeight_) return;
    placed_ = plan;
    // Dice drawn smaller to fit the screen take pictures made for their size.
    const bool resized = preparedSide_ != 0 && plan.dieSize != preparedSide_;
    if (resized) PrepareFacePictures(plan.dieSize);
    const int side = twips_.X(plan.dieSize);
    for (int i = 0; i < plan.dice; ++i) {
        QRect rect = client_->DieRect(i);
        rect.setSize(QSize(side, side));
        if (const auto& place = plan.places[static_cast<std::size_t>(i)]) {
            rect.moveTo(twips_.X(place->left), twips_.Y(place->top));
        }
        client_->SetDieGeometry(i, rect);
    }
    client_->ShowDice(plan.dice);
    std::vector<BoardArea::Text> texts;
    texts.reserve(plan.texts.size());
    for (const BoardPlan::Text& t : plan.texts) {
        texts.push_back(
            {QRect(twips_.X(t.left), twips_.Y(t.top), twips_.X(t.width), twips_.X(t.height)),
             t.text});
    }
    client_->SetTexts(texts);
    setWindowTitle(plan.caption);
    int width = plan.width;
    int height = plan.height;
    if (tmrDice_->isActive()) {
        width = std::max(width, outerWidth_);
        height = std::max(height, outerHeight_);
    }
    if (width != outerWidth_ || height != outerHeight_) SetOuterSize(width, height);
    if (resized) client_->RetakeLooks();
}

void frmDice::LoadFacePictures() {
    const DiceSettings s = PictureSettings();
    const int wanted =
        static_cast<int>(std::lround(twips_.X(DieSizeFor(s.SizeCode)) * devicePixelRatioF()));
    client_->Pictures().Load(ctx_.folder, s, wanted);
}

void frmDice::PrepareFacePictures(int sideTwips) {
    if (sideTwips > 0) preparedSide_ = sideTwips;
    if (preparedSide_ <= 0) return;
    // Only the faces a roll can draw get a picture at the die size.
    client_->Pictures().Prepare(PictureSettings(), twips_.X(preparedSide_), devicePixelRatioF(),
                                palette().color(QPalette::Window));
}

void frmDice::SetOn(bool on) {
    if (on) {
        tmrDice_->start();
    } else {
        tmrDice_->stop();
    }
}

bool frmDice::IsOn() const {
    return tmrDice_->isActive();
}

void frmDice::Beep() {
    if (ctx_.beep) ctx_.beep();
}

void frmDice::Quit() {
    if (ctx_.quit) ctx_.quit();
}

std::int64_t frmDice::LocalTime() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toSecsSinceEpoch() + now.offsetFromUtc();
}

void frmDice::ShowTotal() {
    // The label keeps its caption until the first roll completes.
    if (model_->TotalText().isEmpty()) return;
    lblTotal_->setText(model_->TotalText());
    // Fitted when it shows (FormRefresh): not measured at every tick while hidden.
    if (lblTotal_->isHidden()) return;
    // The table's totals (2000 at most) always fit; an expression's longer ones shrink the type
    // rather than lose digits.
    const int room = lblTotal_->contentsRect().width();
    const QString text = lblTotal_->text();
    const QFont font = FitToWidth(totalFont_, 5, 0.75, room, [&text](const QFontMetrics& metrics) {
        return metrics.horizontalAdvance(text);
    });
    if (lblTotal_->font() != font) lblTotal_->setFont(font);
    // A repeated roll's totals that still do not fit end after the last whole one that does;
    // the result line below the board shows them all.
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(lblTotal_->text()) <= room) return;
    QStringList totals = model_->TotalText().split(QStringLiteral(", "));
    const QString more = QStringLiteral(", …");  // untranslated: the list's own separator
    while (totals.size() > 1 &&
           metrics.horizontalAdvance(totals.join(QStringLiteral(", ")) + more) > room) {
        totals.removeLast();
    }
    lblTotal_->setText(totals.join(QStringLiteral(", ")) + more);
}

void frmDice::DiceStopped() {
    // The window fits the dice that stopped, once: a result line of another height has fitted
    // them already, and the table's dice keep their places while they roll.
    if (!ShowResultLine() && model_->UsingExpression()) PlaceDice();
    RecordStop();
    AnnounceResult();
}

bool frmDice::ShowResultLine() {
    if (!model_->LastRollComplete()) return false;  // a failed roll left no result
    // An expression's result is always in sight, whatever the settings say of the total label.
    std::vector<std::int64_t> totals;
    const ExpressionRoll* roll = nullptr;
    for (const RollRecord& record : model_->LastRecords()) {
        if ((roll = record.Expression()) != nullptr) totals.push_back(roll->total);
    }
    if (roll != nullptr) {
        resultLine_->show();
        return resultLine_->ShowResult(roll->expression, totals, model_->Result(),
                                       model_->HeldChains());
    }
    if (resultLine_->isHidden()) return false;
    resultLine_->hide();
    FitLines();
    return true;
}

void frmDice::AnnounceResult() {
    if (!model_->LastRollComplete()) return;  // a failed roll left no result
    // Named at the stop, the total label tells nothing of the faces it shows while rolling.
    lblTotal_->setAccessibleName(model_->TotalText());  // every total, where the label ends in …
}

void frmDice::imgDice_Click(int die) {
    model_->ToggleLock(die);
}

void frmDice::SetOuterSize(int widthTwips, int heightTwips) {
    outerWidth_ = widthTwips;
    outerHeight_ = heightTwips;
    ApplyOuterSize();
}

void frmDice::ApplyOuterSize() {
    if (outerWidth_ <= 0 || outerHeight_ <= 0) return;
    // In device pixels: the outer size in twips, less the window system's frame, is what the
    // client area must cover. Where Qt's whole logical pixels cannot land on that exactly, the
    // nearest device size is taken (and a window manager may round it to its own size steps).
    const QMargins frame = isVisible() ? DeviceFrameMargins(this) : QMargins();
    appliedMargins_ = frame;
    const double scale = DeviceScale(this);
    const int width = twips_.DeviceX(outerWidth_, scale) - frame.left() - frame.right();
    const int height = twips_.DeviceY(outerHeight_, scale) - frame.top() - frame.bottom();
    // An expression's result and the notation line, once asked for, stand below the board.
    const int logicalWidth = std::max(1, LogicalLengthFor(width, scale));
    const int line = LinesHeight(logicalWidth);
    FixLineHeights(logicalWidth);
    const QSize inner(logicalWidth, std::max(1, LogicalLengthFor(height, scale) + line));
    if (size() != inner || minimumSize() != inner || maximumSize() != inner) setFixedSize(inner);
    ResizeRule();
}

void frmDice::ResizeRule() {
    const int left = outerWidth_ - kButtonWidth - 380;
    const int top = outerHeight_ - kButtonHeight - 900;
    cmdStop_->move(twips_.X(left), twips_.Y(top));
    lblTotal_->move(twips_.X(left), twips_.Y(top - 50 - kTotalHeight));
}

void frmDice::DrawTitleSeparator() {
    // An etched edge under the menu bar, drawn once into the persistent drawing.
    const QScreen* screen = this->screen();
    const int width = screen != nullptr ? screen->geometry().width() : 4096;
    const int lowerY = twips_.Y(10);
    const qreal dpr = devicePixelRatioF();
    QPixmap pixmap(static_cast<int>(std::lround(width * dpr)),
                   static_cast<int>(std::lround((lowerY + 1) * dpr)));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setPen(QPen(palette().color(QPalette::Dark), 0));
        painter.drawLine(0, 0, width, 0);
        painter.setPen(QPen(palette().color(QPalette::Light), 0));
        painter.drawLine(0, lowerY, width, lowerY);
    }
    client_->SetPersistent(pixmap);
}

bool frmDice::PreviewEvent(QWidget* widget, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ContextMenu) {
        return BoardContextMenu(widget, static_cast<QContextMenuEvent*>(event));
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (BoardMenuEscape(widget, *key)) return true;
    if (widget->window() != this) return false;
    if (QApplication::activeModalWidget() != nullptr) return false;
    if (CloseLineOnEscape(widget, *key)) return true;
    // The notation line's keys are a text field's: Space types, Escape closes the line.
    if (InNotationLine(widget)) return false;
    if (type == QEvent::KeyPress && IsBoardMenuKey(*key)) {
        ShowBoardMenu(KeyboardMenuPlace());
        HighlightFirstItem(boardMenu_);
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        // Only an Escape pressed here ends the program on its release and key repeat: the press
        // that closed a message box or the History, or ended another program that had the
        // focus, must not end this one too.
        if (type == QEvent::KeyPress && !key->isAutoRepeat()) escapePressedHere_ = true;
        if (escapePressedHere_) model_->QuitRequested();
        if (type == QEvent::KeyRelease && !key->isAutoRepeat()) escapePressedHere_ = false;
        return true;
    }
    if (key->key() == Qt::Key_Space) {
        if (type == QEvent::KeyPress) {
            model_->Press();  // key repeat presses again, which changes nothing
        } else if (!key->isAutoRepeat()) {
            model_->Release();  // X11 sends release/press pairs while a key is held
        }
        return true;
    }
    return false;
}

void frmDice::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ResizeRule();
}

void frmDice::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    ReapplyOuterSizeIfFrameChanged();
}

void frmDice::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // A window manager adds its frame after the window is shown.
    if (isVisible()) ReapplyOuterSizeIfFrameChanged();
}

void frmDice::ReapplyOuterSizeIfFrameChanged() {
    if (DeviceFrameMargins(this) != appliedMargins_) ApplyOuterSize();
}

bool frmDice::event(QEvent* event) {
    // A modal dialog takes the keyboard and the mouse: the release of the key or button that
    // holds the dice would reach the dialog, so the hold ends here.
    if (event->type() == QEvent::WindowBlocked) EndHold();
    return QMainWindow::event(event);
}

void frmDice::EndHold() {
    if (model_->Animation().Held() == 0) return;
    cmdStop_->setDown(false);
    model_->Release();  // the dice roll out and stop
}

void frmDice::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Another window took the keyboard, so the release of a held Space would go there.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) EndHold();
    // The pictures are laid on the window colour; the dice take new ones at their next roll.
    if (event->type() == QEvent::PaletteChange && client_ != nullptr) PrepareFacePictures();
}

void frmDice::cmdStop_MouseDown() {
    model_->Press();
}

void frmDice::cmdStop_MouseUp() {
    model_->Release();
}

void frmDice::tmrDice_Timer() {
    model_->Tick();
}

void frmDice::menuLoad_Click() {
    int result = QDialog::Rejected;
    {
        frmSelectFile dialog(ctx_, this);
        result = dialog.exec();
    }
    if (result == QDialog::Accepted) FormRefresh();
}

void frmDice::menuSave_Click() {
    frmSaveFile dialog(ctx_, this);
    dialog.exec();
}

void frmDice::menuEDit_Click() {
    int result = QDialog::Rejected;
    {
        frmCustum dialog(ctx_, this);
        result = dialog.exec();
    }
    if (result == QDialog::Accepted) FormRefresh();
}

void frmDice::menuVer_Click() {
    frmVer dialog(ctx_, this);
    dialog.exec();
}

}  // namespace velmora::ui
