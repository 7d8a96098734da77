# Runs at install time (cmake --install, cpack): the manual pages, which name
# the application folder of the prefix chosen then, and the package's
# documents, compressed as Debian keeps them. Expects CATALOG_INSTALL_DIR,
# CATALOG_VERSION, CATALOG_MAINTAINER, CATALOG_PACKAGE_SOURCE_DIR and
# CATALOG_PACKAGE_BINARY_DIR.
set(root "$ENV{DESTDIR}")
set(CATALOG_APP_DIR "${CMAKE_INSTALL_PREFIX}/${CATALOG_INSTALL_DIR}")
set(work "${CATALOG_PACKAGE_BINARY_DIR}/installed")
file(MAKE_DIRECTORY "${work}")

# gzip -n: no name or time stamp, so the same sources give the same bytes.
function(install_compressed source destination)
  get_filename_component(name "${source}" NAME)
  configure_file("${source}" "${work}/${name}" @ONLY)
  file(MAKE_DIRECTORY "${root}${destination}")
  execute_process(COMMAND gzip -9 -n -c "${work}/${name}"
                  OUTPUT_FILE "${root}${destination}/${name}.gz" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${name}")
  endif()
  file(CHMOD "${root}${destination}/${name}.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  message(STATUS "Installing: ${root}${destination}/${name}.gz")
endfunction()

set(man_dir "${CMAKE_INSTALL_PREFIX}/share/man/man1")
install_compressed("${CATALOG_PACKAGE_SOURCE_DIR}/velt-catalog.1" "${man_dir}")
install_compressed("${CATALOG_PACKAGE_SOURCE_DIR}/catalog-demo.1" "${man_dir}")
# "man Catalog" finds the program's page under its own name as well.
file(CREATE_LINK "velt-catalog.1.gz" "${root}${man_dir}/Catalog.1.gz" SYMBOLIC)
message(STATUS "Installing: ${root}${man_dir}/Catalog.1.gz -> velt-catalog.1.gz")

set(doc_dir "${CMAKE_INSTALL_PREFIX}/share/doc/catalog")
install_compressed("${CATALOG_PACKAGE_SOURCE_DIR}/changelog" "${doc_dir}")
