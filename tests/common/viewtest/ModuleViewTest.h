// View tests of a plug-in module on the catalogue's application object: the
// module loaded as the program loads it, once per test program, and one test
// view controller (with TFrmOther registered to hide a view behind). The
// views, the controller and the application object go when the test program
// ends, before the GUI application, so that any number of suites run in one
// process.
//
//     static void SetUpTestSuite() { ASSERT_EQ(LoadModuleViews(QStringLiteral("PartsGroup"), {900, 600}),
//     ""); } void TearDown() override { ReleaseModuleViews(); }   // each test gets new views
#pragma once

#include "ViewTestSupport.h"

#include <QSize>
#include <QString>

// Loads plugins/<module>.so and makes the controller (of hostSize, shown)
// the first time; the loader's error text, empty on success.
QString LoadModuleViews(const QString &module, const QSize &hostSize);
// The controller made by LoadModuleViews.
TTestViewController &ModuleViews();
// Closes the shown view and releases every view, so the next test creates
// its views anew.
void ReleaseModuleViews();
