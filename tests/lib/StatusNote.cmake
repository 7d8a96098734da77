# The status note test waits for the note to go with QTest.
target_link_libraries(lib_test_StatusNote PRIVATE Qt6::Test)
