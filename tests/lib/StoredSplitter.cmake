# The stored splitter test drags the handle with QTest.
target_link_libraries(lib_test_StoredSplitter PRIVATE Qt6::Test)
