# The fitted columns test drags a column's edge with QTest.
target_link_libraries(lib_test_FittedColumns PRIVATE Qt6::Test)
