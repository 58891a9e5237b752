# SPDX-License-Identifier: MIT
# The settings editor and the icon picker.
velmora_gui_test(ui_editor_tests frmCustum_test.cpp frmSelectIcon_test.cpp)

# The pictures once more on a screen with a device pixel ratio of 2.
add_test(NAME ui_editor_high_dpi COMMAND ui_editor_tests --gtest_filter=*HighDpi*)
set_tests_properties(ui_editor_high_dpi PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2")
