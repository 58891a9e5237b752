# SPDX-License-Identifier: MIT
# The load and save dialogs and the message boxes.
velmora_gui_test(ui_file_dialog_tests
  frmSaveFile_test.cpp
  frmSelectFile_test.cpp
  message_feedback_test.cpp)
