# The console program the KConsole tests run.
catalog_test_helper(lib_test_KConsole lib_KConsoleProbe
  SOURCE "${CMAKE_CURRENT_SOURCE_DIR}/KConsoleProbe.cpp" DEFINE KCONSOLE_PROBE)
