// A module that notes its loading: its initialisation appends
// "<name>@<current directory>;" to the environment value KSYSTEM_TEST_LOADED.
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

struct Record {
    Record()
    {
        const char *before = std::getenv("KSYSTEM_TEST_LOADED");
        std::string list = before ? before : "";
        char cwd[4096] = {};
        list += MODULE_NAME "@";
        list += getcwd(cwd, sizeof cwd) ? cwd : "?";
        list += ';';
        setenv("KSYSTEM_TEST_LOADED", list.c_str(), 1);
    }
} record;

} // namespace
