// The browser when the web engine's render process goes: it says so in the
// page's place and shows the next document again.
#include "DocTestSupport.h"

#include <MhtBrowser.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>

namespace {

TEST(MhtBrowser, AKilledRenderProcessLeavesTheFailureUntilTheNextDocument)
{
    // The web engine has to know custom schemes before it starts, so they are registered before
    // the browser is created.
    RegisterMhtUrlSchemes();
    TMhtBrowser browser;
    browser.resize(600, 400);
    browser.show();
    auto *failure = browser.findChild<QLabel *>(QStringLiteral("Failure"));
    auto *view = browser.findChild<QWebEngineView *>(QStringLiteral("Browser"));
    ASSERT_NE(failure, nullptr);
    ASSERT_NE(view, nullptr);
    const QString document = ReferenceFolder() + QStringLiteral("/Моменты затяжки резьбовых соединений.mht");

    // The spy is attached before the document is opened, so that no signal is missed.
    QSignalSpy loaded(&browser, &TMhtBrowser::LoadFinished);
    browser.Open(document);
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_FALSE(browser.Failed());
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(failure->isVisible());

    const qint64 renderer = browser.Page()->renderProcessPid();
    // A process id of 0 would make kill signal the test's own process group, so it is ruled out
    // first.
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(pid_t(renderer), SIGKILL), 0);
    // The loss of the process is reported through the event loop some time after the kill, hence
    // the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.Failed(); }, 20000));
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(), QStringLiteral("Невозможно отобразить документ"));
    EXPECT_FALSE(view->isVisible());

    // Without clearing, the success recorded for the first load would end the wait below at once.
    loaded.clear();
    browser.Open(document);
    // Looks at the latest signal, so a failed load reported first does not end the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty() && loaded.last().first().toBool(); }, 20000));
    EXPECT_FALSE(browser.Failed());
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(failure->isVisible());
}

} // namespace
