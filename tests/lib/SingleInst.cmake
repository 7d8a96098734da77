# A second process for the TSingleInst tests: it takes the lock named on its
# command line, says "locked" and holds it until its input ends or it is
# killed.
add_executable(lib_SingleInstHolder "${CMAKE_CURRENT_SOURCE_DIR}/SingleInstHolder.cpp")
target_link_libraries(lib_SingleInstHolder PRIVATE Bedrock)
set_target_properties(lib_SingleInstHolder PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
  BUILD_WITH_INSTALL_RPATH OFF
  BUILD_RPATH "${CATALOG_APP_DIR}")
add_dependencies(lib_test_SingleInst lib_SingleInstHolder)
target_compile_definitions(lib_test_SingleInst PRIVATE
  SINGLEINST_HOLDER="$<TARGET_FILE:lib_SingleInstHolder>")
