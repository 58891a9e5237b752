#include "frmSaveFile.h"

namespace velmora::ui {

frmSaveFile::frmSaveFile(AppContext&, QWidget* mainWindow)
    : DialogBase(mainWindow, QStringLiteral("frmSaveFile"), 3000, 1500) {
    setObjectName(QStringLiteral("frmSaveFile"));
}

}  // namespace velmora::ui
