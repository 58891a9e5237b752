// SPDX-License-Identifier: MIT
#include "ui/widgets/key_preview.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>

namespace velmora::ui {

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window), handler_(std::move(handler)) {
    Watch(window);
}

void KeyPreview::Watch(QObject* object) {
    // Qt has no key preview; a filter on each widget of the window sees a key before the widget
    // does, and only this window's events pass through it.
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType()) Watch(child);
    }
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded: {
            // The child may not be built yet; a filter needs only its QObject.
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) Watch(child);
            return false;
        }
        case QEvent::ChildRemoved:
            static_cast<QChildEvent*>(event)->child()->removeEventFilter(this);
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
            return watched->isWidgetType() && handler_(static_cast<QWidget*>(watched), event);
        default:
            return false;
    }
}

}  // namespace velmora::ui
