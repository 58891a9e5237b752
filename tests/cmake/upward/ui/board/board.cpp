// SPDX-License-Identifier: MIT
#include "ui/widgets/controls.h"
