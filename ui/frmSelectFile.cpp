#include "frmSelectFile.h"

namespace velmora::ui {

frmSelectFile::frmSelectFile(AppContext&, QWidget* mainWindow)
    : DialogBase(mainWindow, QStringLiteral("frmSelectFile"), 3000, 1500) {
    setObjectName(QStringLiteral("frmSelectFile"));
}

}  // namespace velmora::ui
