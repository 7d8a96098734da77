# Helpers that give every deliverable the same shape.

# catalog_library(<name> SOURCES ... [LIBS ...])
# A shared library in the application folder.
function(catalog_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${CATALOG_APP_DIR}"
    INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${name} LIBRARY DESTINATION "${CATALOG_INSTALL_DIR}")
endfunction()

# catalog_plugin(<name> SOURCES ... [LIBS ...])
# A plug-in module: plugins/<name>.so, no "lib" prefix. Other plug-ins may link
# against it (its RPATH finds the application folder and plugins/).
function(catalog_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${CATALOG_PLUGIN_DIR}"
    INSTALL_RPATH "$ORIGIN:$ORIGIN/..")
  install(TARGETS ${name} LIBRARY DESTINATION "${CATALOG_INSTALL_DIR}/plugins")
endfunction()

# catalog_test(<name> SOURCES ... [LIBS ...])
# A GoogleTest executable whose cases CTest discovers when it runs them.
# Widgets run off-screen; each test gets a private HOME and XDG folders so
# settings written by one test never leak into another or into the user's.
function(catalog_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock catalog_test_main)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
    BUILD_WITH_INSTALL_RPATH OFF
    BUILD_RPATH "${CATALOG_APP_DIR};${CATALOG_PLUGIN_DIR}")
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT 300)
  # gtest_discover_tests keeps only the first entry of a list-valued property,
  # so the environment is set by a CTest script that runs after discovery.
  set(environment "QT_QPA_PLATFORM=offscreen;CATALOG_APP_DIR=${CATALOG_APP_DIR};CATALOG_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${script}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
