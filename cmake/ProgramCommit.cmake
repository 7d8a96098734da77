# Writes OUTPUT, a header with the commit the build is made from:
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -P ProgramCommit.cmake
# It runs at every build; the header is rewritten only when the commit
# changes, so nothing is rebuilt otherwise. A source tree without git gives
# an empty commit.
execute_process(
  COMMAND git -C "${SOURCE_DIR}" rev-parse --short=10 HEAD
  OUTPUT_VARIABLE commit
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET
  RESULT_VARIABLE failed)
if(failed)
  set(commit "")
endif()
set(text "// Made by the build (cmake/ProgramCommit.cmake).\n#pragma once\n#define CATALOG_COMMIT \"${commit}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
