#pragma once
// The file routines' questions and messages as message boxes, and the hourglass.

#include "user_feedback.h"

class QWidget;

namespace velmora::ui {

class MessageFeedback : public files::UserFeedback {
  public:
    // Empty title; OK and Cancel with Cancel as the default button.
    bool AskOkCancel(const QString& text) override;
    void Tell(const QString& text) override;
    void SetBusy(bool busy) override;

  private:
    int busyDepth_ = 0;
};

}  // namespace velmora::ui
