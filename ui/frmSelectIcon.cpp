/*
 * Builds a dialog that adds no controls of its own to DialogBase's.
 */
#include "frmSelectIcon.h"

namespace velmora::ui {

frmSelectIcon::frmSelectIcon(AppContext&, QWidget* mainWindow)
    : DialogBase(mainWindow, QStringLiteral("frmSelectIcon"), 3000, 1500) {
    setObjectName(QStringLiteral("frmSelectIcon"));
}

}  // namespace velmora::ui
