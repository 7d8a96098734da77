# The file dialog test waits for the dialog to list its folder.
target_link_libraries(lib_test_KDialogs PRIVATE Qt6::Test)
