// SPDX-License-Identifier: MIT
#pragma once
// How the file routines talk to the user; the window layer supplies the real one.

#include <QString>

namespace velmora::files {

class UserFeedback {
  public:
    virtual ~UserFeedback() = default;
    // A question with OK and Cancel, Cancel the default; true for OK. Empty title.
    virtual bool AskOkCancel(const QString& text) = 0;
    // A message with OK only. Empty title.
    virtual void Tell(const QString& text) = 0;
    // The hourglass pointer on (true) or back to the default (false).
    virtual void SetBusy(bool busy) = 0;
};

}  // namespace velmora::files
