# Another program on the same settings file, for the RegStorage tests.
catalog_test_helper(lib_test_RegStorageUnit lib_RegStorageEditor
  SOURCE "${CMAKE_CURRENT_SOURCE_DIR}/RegStorageEditor.cpp" DEFINE REGSTORAGE_EDITOR)
