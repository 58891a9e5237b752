// SPDX-License-Identifier: MIT
#pragma once
// Windows state their controls as one table in twips, filling a struct of typed pointers; one
// routine builds them.

#include <QColor>
#include <QGroupBox>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

#include "ui/desktop/fonts.h"
#include "ui/placement/twips.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmora::ui {

enum class ControlKind { Button, Label, TextBox, CheckBox, Option, Frame, ListBox, Image };

class ImageBox;
class ListBox;

// The kind of control a member of type T* holds.
template <typename T>
constexpr ControlKind KindOf() {
    if constexpr (std::is_same_v<T, QPushButton>) {
        return ControlKind::Button;
    } else if constexpr (std::is_same_v<T, QLabel>) {
        return ControlKind::Label;
    } else if constexpr (std::is_same_v<T, QLineEdit>) {
        return ControlKind::TextBox;
    } else if constexpr (std::is_same_v<T, QCheckBox>) {
        return ControlKind::CheckBox;
    } else if constexpr (std::is_same_v<T, QRadioButton>) {
        return ControlKind::Option;
    } else if constexpr (std::is_same_v<T, QGroupBox>) {
        return ControlKind::Frame;
    } else if constexpr (std::is_same_v<T, ListBox>) {
        return ControlKind::ListBox;
    } else {
        static_assert(std::is_same_v<T, ImageBox>, "a control table holds no such control type");
        return ControlKind::Image;
    }
}

// One row of a window's control table. Set is the window's struct of typed control pointers;
// each row fills one of its members, so code reaches a control by member and a misspelt name
// does not build. Rows are written with VELMORA_CONTROL or VELMORA_CONTROL_AT.
template <typename Set>
struct ControlRow {
    const char* name;  // objectName: the member's name, "name(i)" for element i of an array
    ControlKind kind;
    const char* caption;           // UTF-8; empty for none
    int left, top, width, height;  // twips, inside the container
    QGroupBox* Set::*container;    // the Frame row that holds it; nullptr for the client area
    void (*store)(Set&, QWidget*);
};

namespace detail {

template <typename Member>
struct MemberOf;
template <typename Set, typename T>
struct MemberOf<T * Set::*> {
    using SetType = Set;
    using Control = T;
};
template <typename Set, typename T, std::size_t N>
struct MemberOf<std::array<T*, N> Set::*> {
    using SetType = Set;
    using Control = T;
    static constexpr std::size_t size = N;
};

template <auto Member>
using SetOf = typename MemberOf<decltype(Member)>::SetType;
template <auto Member>
using ControlOf = typename MemberOf<decltype(Member)>::Control;

// A row for the control Member, or with an Index for that element of the array Member.
template <auto Member, std::size_t... Index>
constexpr ControlRow<SetOf<Member>> Row(const char* name, const char* caption, int left, int top,
                                        int width, int height,
                                        QGroupBox* SetOf<Member>::*container = nullptr) {
    using T = ControlOf<Member>;
    static_assert(sizeof...(Index) <= 1, "one index at the most");
    if constexpr (sizeof...(Index) == 1) {
        static_assert(((Index < MemberOf<decltype(Member)>::size) && ...),
                      "no such element of the array");
    }
    return {name,
            KindOf<T>(),
            caption,
            left,
            top,
            width,
            height,
            container,
            [](SetOf<Member>& set, QWidget* w) {
                if constexpr (sizeof...(Index) == 0) {
                    set.*Member = static_cast<T*>(w);
                } else {
                    (((set.*Member)[Index] = static_cast<T*>(w)), ...);
                }
            }};
}

// Makes one control of the row's kind on parent, named, in font, at rect; Buttons are neither
// default nor auto-default.
QWidget* MakeControl(ControlKind kind, const char* name, const char* caption, QWidget* parent,
                     const QRect& rect, const QFont& font);
// Chains the focus through the controls in the order given, skipping those that take none.
void ChainFocus(std::span<QWidget* const> controls);
[[noreturn]] void NoFrame(const char* name);

}  // namespace detail

// A row filling Set::member, named after the member: VELMORA_CONTROL(Set, member, caption, left,
// top, width, height[, &Set::frame]).
#define VELMORA_CONTROL(Set, member, ...) \
    ::velmora::ui::detail::Row<&Set::member>(#member, __VA_ARGS__)
// A row filling element index of the array Set::member, named "member(index)".
#define VELMORA_CONTROL_AT(Set, member, index, ...) \
    ::velmora::ui::detail::Row<&Set::member, index>(#member "(" #index ")", __VA_ARGS__)

// Builds every row on client: frames first (so they can hold others), then the rest, placed in
// pixels through twips; every control gets font and its row's name as objectName. The focus
// chain follows the rows. A row whose frame is not in the table is a fault in the window's code:
// throws std::logic_error naming the row.
template <typename Set, std::size_t N>
Set BuildControls(QWidget* client, const ControlRow<Set> (&rows)[N], const Twips& twips,
                  const QFont& font) {
    Set set{};
    std::array<QWidget*, N> built{};
    auto build = [&](std::size_t i) {
        const ControlRow<Set>& row = rows[i];
        QWidget* parent = client;
        if (row.container != nullptr) {
            parent = set.*row.container;
            if (parent == nullptr) detail::NoFrame(row.name);
        }
        built[i] = detail::MakeControl(row.kind, row.name, row.caption, parent,
                                       twips.Rect(row.left, row.top, row.width, row.height), font);
        row.store(set, built[i]);
    };
    // Frames may stand after the rows they hold; a frame inside a frame is not needed.
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].kind == ControlKind::Frame) build(i);
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].kind != ControlKind::Frame) build(i);
    }
    detail::ChainFocus(built);
    return set;
}

// A solid background colour on a widget.
void SetBackground(QWidget* widget, const QColor& colour);

// A label's fixed single border: a 1 px line in the text colour on all four sides, drawn the same
// in every style. The label's text takes that colour too.
void SetFixedSingleBorder(QLabel* label);

}  // namespace velmora::ui
