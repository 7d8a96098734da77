# The busy operation test drives widgets with QTest.
target_link_libraries(lib_test_KBusy PRIVATE Qt6::Test)
