// SPDX-License-Identifier: MIT
#pragma once
// The file routines' questions and messages as message boxes, and the hourglass.

#include <QString>

#include "files/user_feedback.h"

class QWidget;

namespace velmora::ui {

// What failed, and why on its own line below, as the messages say it: "Not saved.\r\n<why>".
QString FailureText(const QString& failed, const QString& reason);

class MessageFeedback : public files::UserFeedback {
  public:
    // Empty title, the text as plain text; OK and Cancel with Cancel as the default button, which
    // Escape also answers. While a box is up the pointer is the arrow, hourglass or not.
    bool AskOkCancel(const QString& text) override;
    // Empty title, OK only.
    void Tell(const QString& text) override;
    // The hourglass; nested calls pair up, and a surplus "off" leaves other pointers alone.
    void SetBusy(bool busy) override;

  private:
    int busyDepth_ = 0;
};

}  // namespace velmora::ui
