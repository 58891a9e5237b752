// SPDX-License-Identifier: MIT
#pragma once
// Windows state their controls as one table in twips; one routine builds them.

#include <QColor>
#include <QHash>
#include <QString>
#include <QWidget>
#include <span>

#include "ui/desktop/fonts.h"
#include "ui/placement/twips.h"

class QLabel;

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
    // The control of that name as a T. A name that was never built or a control of another type
    // is a fault in the window's code: throws std::logic_error naming it.
    template <typename T>
    T* Get(const QString& name) const {
        T* control = qobject_cast<T*>(Widget(name));
        if (control == nullptr) Fail(name, T::staticMetaObject.className());
        return control;
    }
    // The control of that name; throws std::logic_error when there is none.
    QWidget* Widget(const QString& name) const;
    void Add(const QString& name, QWidget* w) { byName_.insert(name, w); }

  private:
    [[noreturn]] static void Fail(const QString& name, const char* type);

    QHash<QString, QWidget*> byName_;
};

// Builds every row on client: frames first (so they can hold others), then the rest, placed in
// pixels through twips; every control gets font and its name as objectName. The focus chain
// follows the rows. Buttons are neither default nor auto-default.
Controls BuildControls(QWidget* client, std::span<const ControlSpec> rows, const Twips& twips,
                       const QFont& font);

// A solid background colour on a widget.
void SetBackground(QWidget* widget, const QColor& colour);

// A label's fixed single border: a 1 px line in the text colour on all four sides, drawn the same
// in every style. The label's text takes that colour too.
void SetFixedSingleBorder(QLabel* label);

}  // namespace velmora::ui
