// The log viewer over log files written by real loggers.
#include "LogViewer.h"

#include <KDialogs.h>
#include <KStrings.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

// Gives one string per shown record, in the viewer's order. A record whose short text is empty is
// represented by its full text, so it still has a place in the lists the tests compare.
QStringList Shorts(const TFrmLogViewer &viewer)
{
    QStringList texts;
    for (const TLogItem *item : viewer.ShownRecords())
        texts << (item->Short.isEmpty() ? item->Full : item->Short);
    return texts;
}

// Reads the background from the widget's palette, so a test can tell which colour the details pane
// was given for the record on show.
QColor DetailsBase(const TFrmLogViewer &viewer)
{
    return viewer.Details->palette().color(QPalette::Base);
}

// Each test gets a folder of its own, and the log file does not exist until a logger creates it.
// The loggers share nothing but the list of markers already handed out.
class LogViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The Cyrillic name makes each test of this file also go through non-ASCII paths.
        fileName = dir.filePath("программа.log");
    }
    // A logger of the file with a marker of its own.
    std::unique_ptr<TLogger> NewLogger(const QString &name)
    {
        auto logger = std::make_unique<TLogger>();
        logger->SetFileName(name);
        // The marker ties a record to its session: a later test appends a raw line with a logger's
        // marker, and the line shows up in that logger's session. Two loggers with one marker
        // would blur the sessions the tests count, so a new one is generated until it differs from
        // those in the list.
        while (markers.contains(logger->Marker())) {
            QThread::msleep(2);
            logger->GenMarker();
        }
        // Recorded only once it is unique, so that the next logger is compared with it too.
        markers << logger->Marker();
        return logger;
    }
    // Waits for the viewer to read the file again.
    bool WaitForRecords(TFrmLogViewer &viewer, const std::function<bool(const QStringList &)> &done)
    {
        // The refresh timer fires only while events are processed, so the wait has to run them
        // rather than sleep. After ten seconds the loop gives up, and the last call of done
        // decides the result: a change that never comes gives false, not a hang.
        QElapsedTimer clock;
        clock.start();
        while (!done(Shorts(viewer)) && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done(Shorts(viewer));
    }

    QTemporaryDir dir;
    QString fileName;
    QList<QByteArray> markers;
};

TEST_F(LogViewer, AMissingFileShowsNothing)
{
    TFrmLogViewer viewer;
    viewer.SetFilename(dir.filePath("нет.log"));
    EXPECT_EQ(viewer.Sessions->topLevelItemCount(), 0);
    EXPECT_TRUE(viewer.ShownRecords().isEmpty());
    EXPECT_EQ(viewer.Details->toPlainText(), "Запись не выбрана");
    EXPECT_EQ(DetailsBase(viewer), QColor(255, 255, 222));
    // With no file and no logger nothing is polled; the next test expects the timer to run once a
    // logger is set.
    EXPECT_FALSE(viewer.RefreshTimer->isActive());
}

TEST_F(LogViewer, SessionsAreEndedInterruptedOrCurrentAndRecordsFilteredByType)
{
    {
        // The logger dies at the end of this block, which adds the closing record "Сеанс завершён"
        // and so makes this session an ended one.
        auto ended = NewLogger(fileName);
        ASSERT_TRUE(ended->Init());
        ended->Write(TMessageType::mtInfo, "Запуск", "Программа запущена");
    }
    auto interrupted = NewLogger(fileName);
    interrupted->Init();
    interrupted->Write(TMessageType::mtError, "Сбой", "");
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The copy is taken while the logger is still open, so it holds the whole first session and
    // the second one without a closing record.
    const QByteArray withoutEnd = file.readAll();
    file.close();
    interrupted.reset();
    // The logger has to be gone before the copy is written back. Whatever it added while closing
    // is dropped by the truncation; destroyed later, it could still add its ending to the restored
    // file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(withoutEnd);
    file.close();

    // Declared before the viewer and therefore destroyed after it, because the viewer is given
    // only a plain pointer to this logger.
    auto current = NewLogger(fileName);
    current->Init();
    current->Write(TMessageType::mtWarning, "Мало места", "Мало места на диске");

    TFrmLogViewer viewer;
    viewer.SetLogger(current.get());
    ASSERT_EQ(viewer.Sessions->topLevelItemCount(), 3);
    EXPECT_TRUE(viewer.RefreshTimer->isActive());
    // Seven records follow: three of the ended session, two of the interrupted one, which has no
    // closing record, and two of the current one.
    viewer.Sessions->selectAll();
    EXPECT_EQ(Shorts(viewer),
              (QStringList {"Сеанс открыт", "Запуск", "Сеанс завершён", "Сеанс открыт", "Сбой",
                            "Сеанс открыт", "Мало места"}));
    // The last record is chosen and shown.
    EXPECT_EQ(viewer.Details->toPlainText().section(u'\n', 1), "Мало места на диске");
    EXPECT_EQ(DetailsBase(viewer), QColor(255, 255, 222));

    // Hides the opening and closing records, which leaves the three that the test wrote itself.
    viewer.ChSession->setChecked(false);
    EXPECT_EQ(Shorts(viewer), (QStringList {"Запуск", "Сбой", "Мало места"}));
    viewer.ChError->setChecked(false);
    EXPECT_EQ(Shorts(viewer), (QStringList {"Запуск", "Мало места"}));
    // The session and error buttons are already off, so these three switch off the remaining types
    // and the details fall back to the placeholder text.
    for (QAction *button : {viewer.ChInfo, viewer.ChWarning, viewer.ChUnknown})
        button->setChecked(false);
    EXPECT_TRUE(Shorts(viewer).isEmpty());
    EXPECT_EQ(viewer.Details->toPlainText(), "Запись не выбрана");
    // ChUnknown stays off; none of the records expected below depends on it.
    for (QAction *button : {viewer.ChSession, viewer.ChInfo, viewer.ChError, viewer.ChWarning})
        button->setChecked(true);

    // Without the ended and interrupted sessions only the current one stays.
    viewer.ChSOk->setChecked(false);
    viewer.ChSError->setChecked(false);
    ASSERT_EQ(viewer.Sessions->topLevelItemCount(), 1);
    // Even with a count of 0 the current session is the one shown.
    viewer.SelectLastSessions(0);
    EXPECT_EQ(Shorts(viewer), (QStringList {"Сеанс открыт", "Мало места"}));
    viewer.ChSError->setChecked(true);
    // A count larger than the list is allowed: only the interrupted and the current session are
    // listed, and both are shown.
    viewer.SelectLastSessions(5);
    EXPECT_EQ(Shorts(viewer), (QStringList {"Сеанс открыт", "Сбой", "Сеанс открыт", "Мало места"}));
}

TEST_F(LogViewer, ALogBeingWrittenIsFollowedWhenItGrowsIsCutAndIsReplaced)
{
    auto logger = NewLogger(fileName);
    ASSERT_TRUE(logger->Init());
    // Made without a parent, so the test deletes it at the end, while the logger it follows is
    // still alive.
    TFrmLogViewer *viewer = ShowLogView(nullptr, logger.get());
    // A short interval lets the timer notice each change well within the limit of WaitForRecords.
    viewer->RefreshTimer->setInterval(20);
    EXPECT_EQ(Shorts(*viewer), QStringList {"Сеанс открыт"});

    logger->Write(TMessageType::mtInfo, "Шаг 1", "");
    EXPECT_TRUE(
        WaitForRecords(*viewer, [](const QStringList &s) { return s.contains(QStringLiteral("Шаг 1")); }));

    // Cleared through the window: the logger starts the file anew.
    logger->Write(TMessageType::mtInfo, "Шаг 2", "");
    {
        TDialogAnswererScope yes([](const DialogRequest &r) {
            EXPECT_EQ(r.text, "Очистить журнал?");
            return int(mrYes);
        });
        viewer->ToolButton3->trigger();
    }
    // Checked without waiting, so the button's own action must already have read the restarted
    // file. The one record left is the opening that the logger writes again.
    EXPECT_EQ(Shorts(*viewer), QStringList {"Сеанс открыт"});

    // Cut by someone else.
    logger->Write(TMessageType::mtInfo, "Шаг 3", "");
    // The viewer must have read "Шаг 3" before the file is cut, or there would be no older content
    // on show to replace.
    ASSERT_TRUE(
        WaitForRecords(*viewer, [](const QStringList &s) { return s.contains(QStringLiteral("Шаг 3")); }));
    logger->Clear();
    logger->Write(TMessageType::mtInfo, "Шаг 4", "");
    // The whole list is compared, because records from before the cut must be gone. The file again
    // holds an opening and one step whose text is as long as the former one, so its size alone may
    // say little.
    EXPECT_TRUE(WaitForRecords(*viewer, [](const QStringList &s) {
        return s == QStringList {"Сеанс открыт", "Шаг 4"};
    }));

    // Replaced by another file of the same name.
    const QString other = dir.filePath("новый.log");
    {
        // The block closes this logger, so the file is complete before it takes the other one's
        // name.
        auto writer = NewLogger(other);
        writer->Init();
        writer->Write(TMessageType::mtWarning, "Из другого файла", "");
    }
    logger->Close();
    // QFile::rename does not overwrite an existing file, so the old one has to be removed first.
    ASSERT_TRUE(QFile::remove(fileName));
    ASSERT_TRUE(QFile::rename(other, fileName));
    EXPECT_TRUE(WaitForRecords(
        *viewer, [](const QStringList &s) { return s.contains(QStringLiteral("Из другого файла")); }));
    delete viewer;
}

TEST_F(LogViewer, AppendedRecordsAreAddedKeepingTheSelectionAndPosition)
{
    auto logger = NewLogger(fileName);
    ASSERT_TRUE(logger->Init());
    for (int i = 0; i < 100; ++i)
        logger->Write(TMessageType::mtInfo, QStringLiteral("Запись %1").arg(i),
                      QStringLiteral("Текст %1").arg(i));
    TFrmLogViewer viewer;
    // A small fixed size keeps 101 rows from fitting, so the list really has a position to lose.
    viewer.resize(700, 400);
    viewer.show();
    viewer.SetLogger(logger.get());
    // Has no effect on the current session yet, but decides what happens when it ends at the
    // bottom of this test.
    viewer.ChSOk->setChecked(false);
    viewer.SelectLastSessions(1);
    // The record pointers themselves are kept, so that the later comparison shows the items were
    // left in place and not built anew.
    const QList<const TLogItem *> before = viewer.ShownRecords();
    ASSERT_EQ(before.size(), 101);
    QAbstractItemModel *model = viewer.List->model();
    // Row 0 is the opening record, so record i stands in row i + 1 and row 40 shows "Текст 39".
    // The current row is set before scrolling, because setting it may scroll the list by itself.
    viewer.List->setCurrentIndex(model->index(40, 1));
    viewer.List->scrollTo(model->index(30, 1), QAbstractItemView::PositionAtTop);
    const int scrolled = viewer.List->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    const QString details = viewer.Details->toPlainText();
    EXPECT_TRUE(details.endsWith(QStringLiteral("Текст 39"))) << details.toStdString();

    // Another program's session, and the current one going on.
    auto other = NewLogger(fileName);
    other->Init();
    other->Write(TMessageType::mtError, "Чужая запись", "");
    logger->Write(TMessageType::mtWarning, "Новая запись", "");
    // A record half written waits for its end.
    const QByteArray half = ToWin1251(QStringLiteral("'%1','','info','message','','Запись по частям'")
                                          .arg(QString::fromLatin1(logger->Marker())));
    // The file object closes at the end of each call, so the bytes are in the file before
    // CheckFile looks. The lambda returns nothing, as ASSERT_TRUE requires.
    const auto append = [this](const QByteArray &bytes) {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    };
    // These are six fields of a record, lacking the seventh and the line end.
    append(half);
    // Called directly, so the test does not depend on the timer.
    viewer.CheckFile();

    const QList<const TLogItem *> after = viewer.ShownRecords();
    // Only "Новая запись" is added to the 101: the other logger's records belong to a session that
    // is not selected, and the half record is not complete.
    ASSERT_EQ(after.size(), 102);
    EXPECT_EQ(after.mid(0, 101), before);
    EXPECT_EQ(after.last()->Short, "Новая запись");
    EXPECT_EQ(viewer.List->currentIndex().row(), 40);
    EXPECT_EQ(viewer.List->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(viewer.List->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(viewer.Details->toPlainText(), details);
    // The new session is listed, not chosen.
    ASSERT_EQ(viewer.Sessions->topLevelItemCount(), 2);
    EXPECT_TRUE(viewer.Sessions->topLevelItem(0)->isSelected());
    EXPECT_FALSE(viewer.Sessions->topLevelItem(1)->isSelected());

    // The missing field and line end turn the waiting bytes into a whole record, which must appear
    // once, after the one already added.
    append(",''\r\n");
    viewer.CheckFile();
    EXPECT_EQ(Shorts(viewer).mid(101), (QStringList {"Новая запись", "Запись по частям"}));
    EXPECT_EQ(viewer.List->currentIndex().row(), 40);

    // The current session ends: with the ended sessions hidden it leaves the
    // list, and the latest session is shown.
    logger->Close();
    // The other logger is still open here; if it had been closed too, its session would be hidden
    // as well and nothing would be left to show.
    viewer.CheckFile();
    ASSERT_EQ(viewer.Sessions->topLevelItemCount(), 1);
    EXPECT_TRUE(viewer.Sessions->topLevelItem(0)->isSelected());
    EXPECT_EQ(Shorts(viewer), (QStringList {"Сеанс открыт", "Чужая запись"}));
}

} // namespace
