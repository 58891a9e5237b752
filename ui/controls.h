#pragma once
// Windows state their controls as one table in twips; one routine builds them.

#include <QColor>
#include <QHash>
#include <QString>
#include <QWidget>
#include <span>

#include "fonts.h"
#include "twips.h"

namespace velmora::ui {

enum class ControlKind { Button, Label, TextBox, CheckBox, Option, Frame, ListBox, Image };

struct ControlSpec {
    const char* name;  // objectName, the control's name in the program
    ControlKind kind;
    const char* caption;              // UTF-8; empty for none
    int left, top, width, height;     // twips, inside the container
    const char* container = nullptr;  // objectName of a Frame row; nullptr for the client area
};

// Built controls by name.
class Controls {
  public:
    template <typename T>
    T* Get(const QString& name) const {
        return qobject_cast<T*>(byName_.value(name));
    }
    QWidget* Widget(const QString& name) const { return byName_.value(name); }
    void Add(const QString& name, QWidget* w) { byName_.insert(name, w); }

  private:
    QHash<QString, QWidget*> byName_;
};

// Builds every row on client: frames first (so they can hold others), then the rest, placed in
// pixels through twips; every control gets font and its name as objectName. The focus chain
// follows the rows. Buttons are neither default nor auto-default.
Controls BuildControls(QWidget* client, std::span<const ControlSpec> rows, const Twips& twips,
                       const QFont& font);

// A solid background colour on a widget.
void SetBackground(QWidget* widget, const QColor& colour);

}  // namespace velmora::ui
