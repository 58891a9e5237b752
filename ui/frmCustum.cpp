#include "frmCustum.h"

namespace velmora::ui {

frmCustum::frmCustum(AppContext&, QWidget* mainWindow)
    : DialogBase(mainWindow, QStringLiteral("frmCustum"), 3000, 1500) {
    setObjectName(QStringLiteral("frmCustum"));
}

}  // namespace velmora::ui
