# Modules for the module loading tests, built into one folder: one that
# cannot be loaded (undefined symbol) and two that note their loading.
set(ksystem_module_dir "${CMAKE_BINARY_DIR}/tests/ksystem-modules")
function(ksystem_test_module name source)
  add_library(ksystem_${name} MODULE "${CMAKE_CURRENT_SOURCE_DIR}/modules/${source}")
  set_target_properties(ksystem_${name} PROPERTIES
    PREFIX "" OUTPUT_NAME "${name}" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY "${ksystem_module_dir}")
  target_compile_definitions(ksystem_${name} PRIVATE MODULE_NAME="${name}")
  add_dependencies(lib_test_KSystem ksystem_${name})
endfunction()
ksystem_test_module(a_broken BrokenModule.cpp)
ksystem_test_module(b_first RecordingModule.cpp)
ksystem_test_module(d_second RecordingModule.cpp)
target_compile_definitions(lib_test_KSystem PRIVATE KSYSTEM_TEST_MODULE_DIR="${ksystem_module_dir}")
