// SPDX-License-Identifier: MIT
#pragma once
// Feedback for helper processes, fuzzers and benchmarks: every question answered OK, nothing
// shown.

#include "files/user_feedback.h"

namespace velmora::test {

class SilentFeedback : public files::UserFeedback {
  public:
    bool AskOkCancel(const QString&) override { return true; }
    void Tell(const QString&) override {}
    void SetBusy(bool) override {}
};

}  // namespace velmora::test
