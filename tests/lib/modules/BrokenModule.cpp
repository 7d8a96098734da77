// A module that cannot be loaded: its initialisation calls a function that no
// library defines, so resolving every symbol at load time fails.
extern "C" void ksystem_test_symbol_nobody_defines();

namespace {

struct Use {
    Use() { ksystem_test_symbol_nobody_defines(); }
} use;

} // namespace
