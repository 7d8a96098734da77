# Helpers that give every deliverable the same shape.

# catalog_add_subfolders([EXCEPT <folder>...])
# Adds every sub-folder of the current folder that has a CMakeLists.txt, in
# name order, but those named after EXCEPT.
function(catalog_add_subfolders)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  file(GLOB subdirs LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT subdirs)
  foreach(sub ${subdirs})
    if(NOT sub IN_LIST ARG_EXCEPT AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt")
      add_subdirectory(${sub})
    endif()
  endforeach()
endfunction()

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

# catalog_plugin(<name> SOURCES ... [LIBS ...] [LINKABLE] [CORE ...])
# A plug-in module: plugins/<name>.so, no "lib" prefix. Its registrar runs
# when it is loaded or, linked into a program, once the GUI application is
# made: tests bring a module in by loading or linking the plug-in itself.
# LINKABLE: other plug-ins, tests and benchmarks link against it and include
# its headers (its RPATH finds the application folder and plugins/).
# CORE: these sources also form the static library <name>Core, which the
# plug-in links, for tests of units that run without the registered module.
function(catalog_plugin name)
  cmake_parse_arguments(ARG "LINKABLE" "" "SOURCES;LIBS;CORE" ${ARGN})
  set(libs ${ARG_LIBS})
  if(ARG_CORE)
    add_library(${name}Core STATIC ${ARG_CORE})
    set_target_properties(${name}Core PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name}Core PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${name}Core PUBLIC ${ARG_LIBS})
    list(PREPEND libs ${name}Core)
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${libs})
  if(ARG_LINKABLE)
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${CATALOG_PLUGIN_DIR}"
    INSTALL_RPATH "$ORIGIN:$ORIGIN/..")
  install(TARGETS ${name} LIBRARY DESTINATION "${CATALOG_INSTALL_DIR}/plugins")
endfunction()

# catalog_test(<name> SOURCES ... [LIBS ...])
# catalog_bench(<name> SOURCES ... [LIBS ...])
# A benchmark program in bench/ of the build folder, with the benchmarks'
# shared main; it finds the application folder and plugins/ beside it.
function(catalog_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} bench_common)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench"
    INSTALL_RPATH "$ORIGIN/../bin;$ORIGIN/../bin/plugins")
endfunction()

# catalog_test_helper(<test> <helper> SOURCE <file> DEFINE <macro>)
# A program a test runs as a second process: built beside the tests, linked
# with Bedrock, its path given to the test as the macro.
function(catalog_test_helper test helper)
  cmake_parse_arguments(ARG "" "SOURCE;DEFINE" "" ${ARGN})
  add_executable(${helper} "${ARG_SOURCE}")
  target_link_libraries(${helper} PRIVATE Bedrock)
  set_target_properties(${helper} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
    BUILD_WITH_INSTALL_RPATH OFF
    BUILD_RPATH "${CATALOG_APP_DIR}")
  add_dependencies(${test} ${helper})
  target_compile_definitions(${test} PRIVATE ${ARG_DEFINE}="$<TARGET_FILE:${helper}>")
endfunction()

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
  # Sanitizer reports in third-party libraries are suppressed by name (see
  # the files); undefined behaviour fails the test like any other report.
  if(CATALOG_SANITIZE STREQUAL "thread")
    # Firebird's fork handlers start a thread in the child of a fork (a test
    # starting a program through QProcess), which ThreadSanitizer would stop.
    set(tsan "suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp:die_after_fork=0")
    # Firebird's embedded engine holds more locks at once than the lock-order
    # detector can track (it stops the process) and no library can be left
    # out of the detector: only the tests of the library layers, which never
    # load Firebird, keep it.
    if(NOT name MATCHES "^lib(vis)?_")
      string(APPEND tsan ":detect_deadlocks=0")
    endif()
    string(APPEND environment ";TSAN_OPTIONS=${tsan}")
  elseif(CATALOG_SANITIZE STREQUAL "address")
    string(APPEND environment
      ";LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
      ";UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${script}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# catalog_install_command(<command> <program>)
# A command on the PATH of the prefix: bin/<command>, a relative link to
# <program> of the application folder.
function(catalog_install_command command program)
  install(CODE "
    set(app_dir \"\${CMAKE_INSTALL_PREFIX}/${CATALOG_INSTALL_DIR}\")
    set(bin_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin_dir}\")
    file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/bin\" \"\${app_dir}/${program}\")
    file(CREATE_LINK \"\${target}\" \"\${bin_dir}/${command}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin_dir}/${command} -> \${target}\")")
endfunction()
