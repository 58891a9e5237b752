// SPDX-License-Identifier: MIT
#include "files/reader.h"

#include <QFile>
#include <QImage>

#include "core/roll.h"
#include "ui/windows/frmDice.h"
