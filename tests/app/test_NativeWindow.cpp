// The main window keeps its native window when the first web view (the
// document viewer's) is put into it: no new X window, so no flicker and no
// lost place. Window ids exist on X only: the test runs itself again in an
// X server.
#include "FrmCatalogUnit.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineView>

namespace {

TEST(MainWindowNativeWindow, TheFirstWebViewKeepsTheWindowsId)
{
    if (QGuiApplication::platformName() != u"xcb") {
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("xvfb-run"),
                  {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                   QCoreApplication::applicationFilePath(),
                   QStringLiteral("--gtest_filter=MainWindowNativeWindow.TheFirstWebViewKeepsTheWindowsId")});
        ASSERT_TRUE(run.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }

    TFrmCatalog form;
    form.resize(900, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const WId shown = form.winId();

    auto *web = new QWebEngineView;
    QSignalSpy loaded(web, &QWebEngineView::loadFinished);
    form.ScrollBox()->setWidget(web);
    web->setHtml(QStringLiteral("<p>Документ</p>"));
    web->show();
    EXPECT_TRUE(loaded.wait(30000));
    QTest::qWait(200);
    EXPECT_EQ(form.winId(), shown);
    EXPECT_TRUE(form.isVisible());
}

} // namespace
