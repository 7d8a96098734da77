// The test program around the tests: work that must run once every test has
// run, while the GUI application still exists (widgets and objects of the
// program that go before it).
#pragma once

#include <functional>

// Runs cleanup when the tests have run, the latest registered first.
void RunAtTestProgramEnd(std::function<void()> cleanup);
