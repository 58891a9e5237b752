// SPDX-License-Identifier: MIT
#pragma once
// The file routines' logging category, "velmora.files".

#include <QLoggingCategory>

namespace velmora::files {

Q_DECLARE_LOGGING_CATEGORY(lcFiles)

}  // namespace velmora::files
