// "Просмотр журнала сообщений": browses a log file of the library's logger
// by session and record type, shows a record's details, clears the log and
// follows a log that is still being written (checked every 3 s: a file that
// grew, was cut or was replaced is read again).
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

    void Reload();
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
    // What tells one state of the file from another.
    struct TFileStamp {
        bool exists = false;
        qint64 modified = 0; // ns
        qint64 size = 0;
        quint64 inode = 0;
        bool operator==(const TFileStamp &) const = default;
    };
    static TFileStamp StampOf(const QString &fileName);

    void ClearLog();
    void CheckFile();
    QAction *TypeButton(TLogMessageType type) const;

    QString FFileName;
    std::unique_ptr<TLogData> FData;
    QString FMarker;
    TLogger *FLogger = nullptr;
    TFileStamp FStamp;
    bool FUpdating = false;
    TLogRecordsModel *FModel = nullptr;
};

// Shows a new viewer of logger's file (the process's logger without one),
// its last session selected.
TFrmLogViewer *ShowLogView(QWidget *owner, TLogger *logger = nullptr);
