// SPDX-License-Identifier: MIT
#include <QtGui/qrgb.h>

#include "ui/board/board.h"
#include "ui/widgets/controls.h"
