// SPDX-License-Identifier: MIT
#include "files/files_logging.h"

namespace velmora::files {

Q_LOGGING_CATEGORY(lcFiles, "velmora.files")

}  // namespace velmora::files
