// The browser when the web engine's render process cannot start: its
// program ends at once. The program lives on and says so in the page's place.
#include "DocTestSupport.h"

#include <MhtBrowser.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace {

TEST(MhtBrowserWithoutRenderer, SaysTheDocumentCannotBeShown)
{
    // Read when the engine starts, with the first browser. With its sandbox
    // the engine starts its helpers from a zygote process and ends the
    // program when that cannot start, so this runs without (as it does as
    // root).
    qputenv("QTWEBENGINEPROCESS_PATH", "/bin/false");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterMhtUrlSchemes();
    TMhtBrowser browser;
    browser.resize(600, 400);
    browser.show();
    browser.Open(ReferenceFolder() + QStringLiteral("/Моменты затяжки резьбовых соединений.mht"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.Failed(); }, 20000));
    auto *failure = browser.findChild<QLabel *>(QStringLiteral("Failure"));
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->isVisible());

    // Another document meets the same fate, the program still running.
    browser.Open(ReferenceFolder() + QStringLiteral("/Порядок пользования каталогом.mht"));
    QTest::qWait(1000);
    EXPECT_TRUE(browser.Failed());
}

} // namespace
