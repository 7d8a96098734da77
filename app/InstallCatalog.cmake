# Runs at install time (cmake --install): the parts of the installation that
# depend on the prefix chosen then. Expects CATALOG_INSTALL_DIR,
# CATALOG_DESKTOP_TEMPLATE, CATALOG_MACHINE_CONFIG_DIR and
# CATALOG_DEFAULT_PASSWORD.

set(app_dir "${CMAKE_INSTALL_PREFIX}/${CATALOG_INSTALL_DIR}")
set(root "$ENV{DESTDIR}")

# The desktop entry starts the program in its application folder.
set(CATALOG_EXECUTABLE "${app_dir}/Catalog")
set(desktop "${root}${CMAKE_INSTALL_PREFIX}/share/applications/velt-catalog.desktop")
configure_file("${CATALOG_DESKTOP_TEMPLATE}" "${desktop}" @ONLY)
message(STATUS "Installing: ${desktop}")

# The installation's connection list, to which "Catalog /REGDB" adds
# databases, is named beside the executable but kept with the computer's
# settings (and the key that protects its passwords), so the application
# folder stays as installed. A list that is there already stays.
set(list_dir "${CATALOG_MACHINE_CONFIG_DIR}/VELT_Catalog_3")
set(list_link "${root}${app_dir}/Catalog.dbs")
execute_process(COMMAND "${CMAKE_COMMAND}" -E make_directory "${root}${list_dir}")
if(IS_SYMLINK "${list_link}" OR NOT EXISTS "${list_link}")
  file(CREATE_LINK "${list_dir}/Catalog.dbs" "${list_link}" SYMBOLIC)
  message(STATUS "Installing: ${list_link} -> ${list_dir}/Catalog.dbs")
else()
  message(STATUS "Up-to-date: ${list_link} (a connection list of its own)")
endif()

# The computer's settings: the catalogue's key with the default password,
# unless the file holds that key already (an administrator's value stays).
set(hive "${root}${CATALOG_MACHINE_CONFIG_DIR}/bedrock/HKEY_LOCAL_MACHINE.reg")
set(section "[HKEY_LOCAL_MACHINE\\Software\\VELT_Catalog_3]")
set(have_value FALSE)
if(EXISTS "${hive}")
  file(READ "${hive}" text)
  string(TOLOWER "${text}" text_lower)
  string(TOLOWER "${section}" section_lower)
  string(FIND "${text_lower}" "${section_lower}" at)
  if(NOT at EQUAL -1)
    string(SUBSTRING "${text_lower}" ${at} -1 rest)
    string(FIND "${rest}" "\"defaultpassword\"=" value_at)
    if(NOT value_at EQUAL -1)
      set(have_value TRUE)
    endif()
  endif()
else()
  set(text "Windows Registry Editor Version 5.00\n")
endif()
if(have_value)
  message(STATUS "Up-to-date: ${hive} (the default password is set)")
else()
  string(APPEND text "\n${section}\n\"DefaultPassword\"=\"${CATALOG_DEFAULT_PASSWORD}\"\n")
  set(staged "${CMAKE_CURRENT_BINARY_DIR}/HKEY_LOCAL_MACHINE.reg.new")
  file(WRITE "${staged}" "${text}")
  get_filename_component(hive_dir "${hive}" DIRECTORY)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E make_directory "${hive_dir}" RESULT_VARIABLE made)
  # Copied beside the file, then renamed over it: never half written.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E copy "${staged}" "${hive}.new" RESULT_VARIABLE copied)
  if(copied EQUAL 0)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E rename "${hive}.new" "${hive}" RESULT_VARIABLE copied)
  endif()
  file(REMOVE "${staged}")
  if(made EQUAL 0 AND copied EQUAL 0)
    message(STATUS "Installing: ${hive} (the default password)")
  else()
    message(WARNING "The computer's settings ${hive} cannot be written; the connection dialog starts "
                    "without a default password. Install as root, or set CATALOG_MACHINE_CONFIG_DIR.")
  endif()
endif()
