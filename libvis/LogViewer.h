// "Просмотр журнала сообщений": browses a log file of the library's logger
// by session and record type, shows a record's details, clears the log and
// follows a log that is still being written (checked every 3 s: the records
// appended to a file that grew are added to the lists, which keep their
// selection and position; a file that was cut, replaced or rewritten is read
// again whole).
//
// Records are shown through a model, so a log of several megabytes stays
// quick to browse.
#pragma once

#include <LoggerUnit.h>

#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QPlainTextEdit;
class QTableView;
class QTimer;
class QToolBar;
class QTreeWidget;
class TLogRecordsModel;

class TFrmLogViewer : public QWidget {
    Q_OBJECT
public:
    explicit TFrmLogViewer(QWidget *owner = nullptr);
    ~TFrmLogViewer() override;

    // The logger whose file is shown and followed; it must outlive the window.
    void SetLogger(TLogger *logger);
    // Shows the file without following it.
    void SetFilename(const QString &fileName);
    const QString &FileName() const { return FFileName; }

    // Reads the file whole and shows its records from the last one.
    void Reload();
    // Shows what changed in the file since it was read: the records appended
    // at the end of List, or the file read whole again. RefreshTimer runs it.
    void CheckFile();
    void RefreshSessions();
    void RefreshView();
    void RefreshDetails();
    // The last n sessions (the last one for n < 1, all for n >= the count).
    void SelectLastSessions(int n);

    // The records shown in List, in file order.
    QList<const TLogItem *> ShownRecords() const;

    QToolBar *ToolBar1 = nullptr;
    QAction *tbRefresh = nullptr;
    QAction *ToolButton3 = nullptr;
    QAction *ChSOk = nullptr;
    QAction *ChSError = nullptr;
    QAction *ChSActive = nullptr;
    QAction *ChSession = nullptr;
    QAction *ChInfo = nullptr;
    QAction *ChError = nullptr;
    QAction *ChWarning = nullptr;
    QAction *ChUnknown = nullptr;
    QTreeWidget *Sessions = nullptr;
    QTableView *List = nullptr;
    QPlainTextEdit *Details = nullptr;
    QTimer *RefreshTimer = nullptr;

private:
    // Brings Sessions up to the log data in place, so rows that stay keep
    // their selection; when the selected rows all went, the last row is
    // selected. Whether a selected row went.
    bool SyncSessions();
    // The picture of a session in Sessions, or -1 when it is not listed.
    int SessionPicture(const TLogSession &session) const;
    // The records from index first on that List shows.
    QList<const TLogItem *> ShownFrom(int first) const;
    void ShowAppended(int first);
    void ClearLog();
    QAction *TypeButton(TLogMessageType type) const;

    QString FFileName;
    std::unique_ptr<TLogData> FData;
    QString FMarker;
    TLogger *FLogger = nullptr;
    bool FUpdating = false;
    TLogRecordsModel *FModel = nullptr;
};

// Shows a new viewer of logger's file (the process's logger without one),
// its last session selected.
TFrmLogViewer *ShowLogView(QWidget *owner, TLogger *logger = nullptr);
