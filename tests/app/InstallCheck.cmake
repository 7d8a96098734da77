# Installs the build into a staging folder and checks the installation of the
# program: application folder, launcher, desktop entry, icon and the
# computer's default password, which a second installation keeps.
# Expects BUILD (the build folder) and STAGE (an empty folder to use).
file(REMOVE_RECURSE "${STAGE}")
set(prefix "/opt/velt")

function(install_into stage)
  set(ENV{DESTDIR} "${stage}")
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}"
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
  endif()
endfunction()

function(expect_file path)
  if(NOT EXISTS "${STAGE}${path}")
    message(FATAL_ERROR "missing after installation: ${path}")
  endif()
endfunction()

function(expect_text path text)
  file(READ "${STAGE}${path}" content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${path} lacks ${text}:\n${content}")
  endif()
endfunction()

install_into("${STAGE}")
expect_file("${prefix}/lib/catalog/Catalog")
expect_file("${prefix}/share/icons/hicolor/scalable/apps/velt-catalog.svg")
expect_text("${prefix}/share/applications/velt-catalog.desktop" "Exec=\"${prefix}/lib/catalog/Catalog\"")
expect_text("${prefix}/share/applications/velt-catalog.desktop" "Icon=velt-catalog")
expect_text("${prefix}/share/applications/velt-catalog.desktop" "StartupWMClass=Catalog")
expect_file("${prefix}/share/man/man1/velt-catalog.1.gz")
expect_file("${prefix}/share/metainfo/ru.velt.catalog.metainfo.xml")
function(expect_link path target)
  file(READ_SYMLINK "${STAGE}${path}" found)
  if(NOT found STREQUAL target)
    message(FATAL_ERROR "${path} points to ${found}, not ${target}")
  endif()
endfunction()
expect_link("${prefix}/bin/velt-catalog" "../lib/catalog/Catalog")
expect_link("${prefix}/bin/catalog-demo" "../lib/catalog/catalog-demo")
# The connection list of /REGDB is kept with the computer's settings.
expect_link("${prefix}/lib/catalog/Catalog.dbs" "/etc/xdg/VELT_Catalog_3/Catalog.dbs")
set(hive "/etc/xdg/bedrock/HKEY_LOCAL_MACHINE.reg")
expect_text("${hive}" "[HKEY_LOCAL_MACHINE\\Software\\VELT_Catalog_3]\n\"DefaultPassword\"=\"qopvently\"")

# An administrator's password survives a new installation.
file(READ "${STAGE}${hive}" content)
string(REPLACE "qopvently" "changed-by-admin" content "${content}")
file(WRITE "${STAGE}${hive}" "${content}")
install_into("${STAGE}")
expect_text("${hive}" "\"DefaultPassword\"=\"changed-by-admin\"")
file(READ "${STAGE}${hive}" content)
string(FIND "${content}" "qopvently" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the installation replaced the computer's password")
endif()
file(REMOVE_RECURSE "${STAGE}")
