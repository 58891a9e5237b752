// SPDX-License-Identifier: MIT
#include "ui/board/accessibility.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWindow>
#include <array>
#ifdef VELMORA_ATSPI_SIGNALS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

#include "ui/board/board_area.h"

namespace velmora::ui {

namespace {

const QString& LockAction() {
    static const QString name = QCoreApplication::translate("Accessibility", "ロック");
    return name;
}

const QString& UnlockAction() {
    static const QString name = QCoreApplication::translate("Accessibility", "ロック解除");
    return name;
}

// One die of the board; it has no widget of its own.
class DieAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    DieAccessible(BoardArea& board, int die) : board_(&board), die_(die) {}

    bool isValid() const override { return !board_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return board_ ? board_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return board_ ? QAccessible::queryAccessibleInterface(board_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!board_) return {};
        if (t == QAccessible::Name) return board_->DieName(die_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!board_) return {};
        const QRect r = board_->DieRect(die_);
        return QRect(board_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!board_) {
            s.invalid = true;
            return s;
        }
        s.invisible = !board_->isVisible() || !board_->DieShown(die_);
        s.focusable = true;
        s.focused = Focused();
        s.checkable = true;
        s.checked = board_->DieLocked(die_);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        if (!board_ || board_->DieName(die_).isEmpty()) return {};
        return {board_->DieLocked(die_) ? UnlockAction() : LockAction()};
    }
    void doAction(const QString& name) override {
        if (!board_ || !actionNames().contains(name)) return;
        board_->ActivateDie(die_);
    }
    QStringList keyBindingsForAction(const QString&) const override {
        return {QStringLiteral("Return")};
    }

  private:
    bool Focused() const { return board_->hasFocus() && board_->FocusedDie() == die_; }

    QPointer<BoardArea> board_;
    int die_;
};

// Assistive technology's handle of each die of a board, made when first asked for.
using DieIds = std::array<unsigned, kBoardDice>;

QHash<const BoardArea*, DieIds>& IdsOfBoards() {
    static QHash<const BoardArea*, DieIds> ids;
    return ids;
}

unsigned IdOf(const BoardArea& board, int die) {
    const auto found = IdsOfBoards().constFind(&board);
    return found == IdsOfBoards().constEnd() ? 0 : (*found)[static_cast<std::size_t>(die)];
}

QAccessibleInterface* DieInterface(BoardArea& board, int die) {
    if (die < 0 || die >= kBoardDice) return nullptr;
    auto found = IdsOfBoards().find(&board);
    if (found == IdsOfBoards().end()) found = IdsOfBoards().insert(&board, DieIds{});
    unsigned& id = (*found)[static_cast<std::size_t>(die)];
    if (id == 0) id = QAccessible::registerAccessibleInterface(new DieAccessible(board, die));
    return QAccessible::accessibleInterface(id);
}

class BoardAccessible : public QAccessibleWidget {
  public:
    explicit BoardAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Pane) {}

    int childCount() const override {
        return Board().DiceShown() + QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override {
        const int dice = Board().DiceShown();
        if (index < 0) return nullptr;
        if (index < dice) return DieInterface(Board(), index);
        return QAccessibleWidget::child(index - dice);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int dice = Board().DiceShown();
        for (int i = 0; i < dice; ++i) {
            const unsigned id = IdOf(Board(), i);
            if (id != 0 && QAccessible::accessibleInterface(id) == child) return i;
        }
        const int widget = QAccessibleWidget::indexOfChild(child);
        return widget < 0 ? -1 : dice + widget;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int die = Board().DieAt(Board().mapFromGlobal(QPoint(x, y)));
        // Controls stand over the board.
        if (QAccessibleInterface* control = QAccessibleWidget::childAt(x, y)) return control;
        return die >= 0 ? DieInterface(Board(), die) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (Board().hasFocus()) return DieInterface(Board(), Board().FocusedDie());
        return QAccessibleWidget::focusChild();
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return Board().Result();
        return QAccessibleWidget::text(t);
    }

  private:
    BoardArea& Board() const { return *static_cast<BoardArea*>(widget()); }
};

QAccessibleInterface* Factory(const QString& /*className*/, QObject* object) {
    if (auto* board = qobject_cast<BoardArea*>(object)) return new BoardAccessible(board);
    return nullptr;
}

void Send(BoardArea& board, int die, QAccessible::Event type) {
    if (QAccessibleInterface* iface = DieInterface(board, die)) {
        QAccessibleEvent event(iface, type);
        QAccessible::updateAccessibility(&event);
    }
}

// The object a screen reader presents as having the focus: the focus widget's innermost
// focused child (a die, a list's current row).
QAccessibleInterface* FocusedInterface() {
    QWidget* widget = QApplication::focusWidget();
    if (widget == nullptr) return nullptr;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    for (int depth = 0; iface != nullptr && depth < 8; ++depth) {
        QAccessibleInterface* child = iface->focusChild();
        if (child == nullptr || child == iface) break;
        iface = child;
    }
    return iface;
}

// Qt 6.4's AT-SPI bridge sends a name or description change with the object's path where the
// new text belongs, and Orca cannot speak it. The same signal with the text, on the bridge's
// own connection to the accessibility bus, is heard. False where that connection is not open.
bool SendAtspiTextChange(QAccessibleInterface* iface, const char* property, const QString& text) {
#ifdef VELMORA_ATSPI_SIGNALS
    if (iface == nullptr || !QAccessible::isActive()) return false;
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) return false;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/a11y/atspi/accessible/") +
            QString::number(QAccessible::uniqueId(iface)),
        QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    signal << QString::fromLatin1(property) << 0 << 0 << QVariant::fromValue(QDBusVariant(text))
           << QVariant::fromValue(QVariantMap());
    return bus.send(signal);
#else
    (void)iface;
    (void)property;
    (void)text;
    return false;
#endif
}

}  // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

void NotifyDieNameChanged(BoardArea& board, int die) {
    if (!board.DieShown(die)) return;
    QAccessibleInterface* iface = DieInterface(board, die);
    if (iface != nullptr && iface == FocusedInterface()) {
        // Spoken: the new name, and the end of a lock in words of its own.
        const QString said = board.DieLocked(die)
                                 ? iface->text(QAccessible::Name)
                                 : iface->text(QAccessible::Name) +
                                       QCoreApplication::translate("Accessibility", ", ロック解除");
        if (SendAtspiTextChange(iface, "accessible-name", said)) return;
    }
    Send(board, die, QAccessible::NameChanged);
}

void NotifyDieFocused(BoardArea& board, int die) {
    Send(board, die, QAccessible::Focus);
}

void NotifyBoardFocused(BoardArea& board) {
    // Qt tells the board's focus after the focus-in event: the die's comes after it.
    QMetaObject::invokeMethod(
        &board,
        [board = QPointer<BoardArea>(&board)] {
            if (board && board->hasFocus()) NotifyDieFocused(*board, board->FocusedDie());
        },
        Qt::QueuedConnection);
}

void NotifyResultChanged(BoardArea& board) {
    Announce(board.Result());
}

void Announce(const QString& text) {
    QAccessibleInterface* focused = FocusedInterface();
    if (focused == nullptr || text.isEmpty()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // A die has no object of its own: the board speaks for it.
    QObject* object = nullptr;
    for (QAccessibleInterface* i = focused; object == nullptr && i != nullptr; i = i->parent())
        object = i->object();
    if (object != nullptr) {
        QAccessibleAnnouncementEvent event(object, text);
        QAccessible::updateAccessibility(&event);
        return;
    }
#endif
    // A screen reader speaks a change only for the object its focus rests on: the focused row
    // or die, but the list or the window itself where it took no later focus event (after a
    // menu or another window closed). Each of them carries it; only the one is heard.
    bool sent = false;
    for (QAccessibleInterface* i = focused; i != nullptr; i = i->parent()) {
        sent = SendAtspiTextChange(i, "accessible-description", text) || sent;
        if (i->object() != nullptr && i->object()->isWidgetType() &&
            static_cast<QWidget*>(i->object())->isWindow()) {
            break;
        }
    }
    if (sent) return;
    // Elsewhere the toolkit's own event tells it, from the object's description.
    if (QObject* object = focused->object(); object != nullptr && object->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(object);
        if (widget->accessibleDescription() != text) {
            widget->setAccessibleDescription(text);  // tells the change itself
            return;
        }
    }
    QAccessibleInterface* described = focused;
    if (focused->object() == nullptr && focused->parent() != nullptr) described = focused->parent();
    QAccessibleEvent event(described, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void ReleaseDieInterfaces(BoardArea& board) {
    const auto found = IdsOfBoards().find(&board);
    if (found == IdsOfBoards().end()) return;
    const DieIds ids = *found;
    IdsOfBoards().erase(found);
    for (const unsigned id : ids) {
        if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }
}

}  // namespace velmora::ui
