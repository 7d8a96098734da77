# The help viewer's tests read the compiled help file of the application folder.
add_dependencies(lib_test_StoHtmlHelp CatalogHelp)
