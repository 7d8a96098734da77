# Two plug-in modules in a folder of their own, for the module loading test:
# one that registers a plug-in, values, actions, a view and images, and one
# whose registration fails half-way.
set(PLEXA_TEST_MODULE_DIR "${CMAKE_BINARY_DIR}/tests/host-modules")
set(plexa_test_modules PlexaTestModule PlexaBrokenModule)
foreach(module ${plexa_test_modules})
  add_library(${module} MODULE "${CMAKE_CURRENT_LIST_DIR}/${module}.cpp")
  target_link_libraries(${module} PRIVATE Plexa)
  set_target_properties(${module} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${PLEXA_TEST_MODULE_DIR}"
    BUILD_RPATH "${CATALOG_APP_DIR}")
endforeach()
target_sources(PlexaTestModule PRIVATE "${CMAKE_CURRENT_LIST_DIR}/PlexaTestModule.qrc")
target_include_directories(host_test_PlexaModule PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
target_compile_definitions(host_test_PlexaModule PRIVATE PLEXA_TEST_MODULE_DIR="${PLEXA_TEST_MODULE_DIR}")
add_dependencies(host_test_PlexaModule ${plexa_test_modules})
