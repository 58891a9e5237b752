// SPDX-License-Identifier: MIT
#pragma once
// The assets' logging categories, one per unit, each defined in its unit:
// "velmora.assets.ico" (ico_file).

#include <QLoggingCategory>

namespace velmora::assets {

Q_DECLARE_LOGGING_CATEGORY(lcIcoFile)

}  // namespace velmora::assets
