# The console program the KConsole tests run.
add_executable(lib_KConsoleProbe "${CMAKE_CURRENT_SOURCE_DIR}/KConsoleProbe.cpp")
target_link_libraries(lib_KConsoleProbe PRIVATE Bedrock)
set_target_properties(lib_KConsoleProbe PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
  BUILD_WITH_INSTALL_RPATH OFF
  BUILD_RPATH "${CATALOG_APP_DIR}")
add_dependencies(lib_test_KConsole lib_KConsoleProbe)
target_compile_definitions(lib_test_KConsole PRIVATE
  KCONSOLE_PROBE="$<TARGET_FILE:lib_KConsoleProbe>")
