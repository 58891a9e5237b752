// SPDX-License-Identifier: MIT
#pragma once
// A window's key preview: its key and context-menu events, seen before the widget they are
// meant for, for the window and every widget in it.

#include <QObject>
#include <functional>

class QEvent;
class QWidget;

namespace velmora::ui {

class KeyPreview : public QObject {
  public:
    // handler(receiver, event) sees every KeyPress, KeyRelease and ContextMenu sent to window or
    // to a widget inside it (its menus and tool windows included, and widgets added later);
    // true consumes the event. The preview belongs to window.
    using Handler = std::function<bool(QWidget* receiver, QEvent* event)>;
    KeyPreview(QWidget* window, Handler handler);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Watch(QObject* object);

    Handler handler_;
};

}  // namespace velmora::ui
