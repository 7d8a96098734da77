/*
 * Reads a log into FData and shows it in three linked panes: the sessions, the records of the
 * selected sessions, and the text of the current record. A change runs down that chain: Reload
 * refreshes the sessions, RefreshSessions the records, RefreshView the details. The tool buttons
 * filter sessions or record types and enter the chain at their own level. While code itself
 * changes a list, FUpdating keeps the connected signals from starting the chain again. FModel
 * holds bare pointers into FData, so its rows have to be dropped whenever the records are
 * replaced. With a logger set, RefreshTimer runs CheckFile, which adds new records without a full
 * rebuild where it can.
 */
#include "LogViewer.h"

#include <BusyCursor.h>
#include <GuiEdge.h>
#include <KDialogs.h>
#include <PaintedIcon.h>

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>
#include <stdexcept>

namespace {

// The pictures of the window, by number: sessions 1 (ended), 2
// (interrupted), 3 (current); records SessionPicture + type, and 9 for the
// end of a session.
// Where a row of Sessions keeps its picture's number.
constexpr int PictureRole = Qt::UserRole + 1;

// The values are positions in the list built by Picture(), so an entry added here needs one at the
// same place there. Positions 4 to 8 belong to the record types, which is why piEnd is 9.
enum TPicture {
    piRefresh = 0,
    piEnded = 1,
    piInterrupted = 2,
    piCurrent = 3,
    SessionPicture = 4,
    piEnd = 9,
    piClear = 10,
    PictureCount
};

QIcon Dot(const QColor &color, bool square)
{
    return PaintedIcon(
        [color, square](QPainter &painter) {
            painter.setPen(color.darker(150));
            painter.setBrush(color);
            if (square)
                painter.drawRect(QRectF(3.5, 3.5, 9, 9));
            else
                painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        },
        16);
}

const QIcon &Picture(int index)
{
    // Built on the first call rather than at program start, because QApplication::style() needs
    // the application to exist. The icons then stay as the style gave them at that moment.
    static const QList<QIcon> pictures = [] {
        const QStyle *style = QApplication::style();
        return QList<QIcon> {
            style->standardIcon(QStyle::SP_BrowserReload),
            Dot(QColor(60, 170, 60), false),
            Dot(QColor(210, 60, 50), false),
            Dot(QColor(50, 110, 220), false),
            Dot(QColor(150, 150, 150), true),
            style->standardIcon(QStyle::SP_MessageBoxInformation),
            style->standardIcon(QStyle::SP_MessageBoxCritical),
            style->standardIcon(QStyle::SP_MessageBoxWarning),
            style->standardIcon(QStyle::SP_MessageBoxQuestion),
            Dot(QColor(40, 120, 40), true),
            style->standardIcon(QStyle::SP_DialogDiscardButton),
        };
    }();
    return pictures.at(index);
}

// Relies on the order of TLogMessageType: the type's numeric value is its offset from
// SessionPicture in the list of pictures.
int TypePicture(TLogMessageType type)
{
    return SessionPicture + static_cast<int>(type);
}

int RecordPicture(const TLogItem &item)
{
    if (item.MessageType == lmtSession && item.Detail == QLatin1String("end"))
        return piEnd;
    return TypePicture(item.MessageType);
}

QColor DetailsColour(TLogMessageType type)
{
    switch (type) {
    case lmtSession:
        return QColor(222, 255, 222);
    case lmtInfo:
        return QColor(222, 222, 255);
    case lmtError:
        return QColor(255, 222, 222);
    case lmtWarning:
        return QColor(255, 255, 222);
    case lmtUnknown:
        break;
    }
    return Qt::white;
}

} // namespace

// The rows of List: records of the log data, not copied.
class TLogRecordsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The pointers stay owned by the log data and must live as long as they are rows here. The
    // reset also makes the view forget its current row and selection, so RefreshView sets them
    // anew.
    void SetRecords(QList<const TLogItem *> records)
    {
        beginResetModel();
        FRecords = std::move(records);
        endResetModel();
    }
    void AppendRecords(const QList<const TLogItem *> &records)
    {
        // An empty addition would give beginInsertRows a last row before the first one.
        if (records.isEmpty())
            return;
        // Both row numbers are inclusive: with 10 rows held and 3 added, the new ones are 10 to
        // 12.
        beginInsertRows(QModelIndex(), FRecords.size(), FRecords.size() + records.size() - 1);
        FRecords += records;
        endInsertRows();
    }
    const QList<const TLogItem *> &Records() const { return FRecords; }
    // An invalid index, as List has when no row is current, gives null; RefreshDetails takes that
    // as "no record chosen".
    const TLogItem *Record(const QModelIndex &index) const
    {
        return index.isValid() ? FRecords.at(index.row()) : nullptr;
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(FRecords.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const TLogItem &item = *FRecords.at(index.row());
        if (role == Qt::DecorationRole && index.column() == 0)
            return Picture(RecordPicture(item));
        if (role != Qt::DisplayRole)
            return QVariant();
        if (index.column() == 1)
            return item.DateText;
        // The list prefers the short text and falls back to the full one; RefreshDetails prefers
        // them the other way round.
        if (index.column() == 2)
            return item.Short.isEmpty() ? item.Full : item.Short;
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        static const char *const captions[] = {"", "Время", "Сообщение"};
        return QString::fromUtf8(captions[section]);
    }

private:
    QList<const TLogItem *> FRecords;
};

TFrmLogViewer::TFrmLogViewer(QWidget *owner)
    : QWidget(owner, Qt::Window), FData(std::make_unique<TLogData>()), FModel(new TLogRecordsModel(this))
{
    // The window deletes itself when closed, so a pointer to it is good only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Просмотр журнала сообщений"));
    resize(900, 560);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    // The buttons get their checked state here, before any signal is connected, so building the
    // toolbar starts no refresh. Those with check set start pressed, which means nothing is
    // filtered out at first.
    const auto addButton = [this](const char *name, int picture, const QString &hint, bool check) {
        QAction *action = ToolBar1->addAction(Picture(picture), hint);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        action->setCheckable(check);
        action->setChecked(check);
        return action;
    };
    const QString show = QStringLiteral("Включить\\выключить отображение ");
    tbRefresh = addButton("tbRefresh", piRefresh, QStringLiteral("Обновить"), false);
    ToolButton3 = addButton("ToolButton3", piClear, QStringLiteral("Очистить лог-файл"), false);
    ToolBar1->addSeparator();
    ChSOk = addButton("ChSOk", piEnded, show + QStringLiteral("завершённых сессий"), true);
    ChSError = addButton("ChSError", piInterrupted, show + QStringLiteral("прерванных сессий"), true);
    ChSActive = addButton("ChSActive", piCurrent, show + QStringLiteral("текущей сессии"), true);
    ToolBar1->addSeparator();
    ChSession =
        addButton("ChSession", TypePicture(lmtSession), show + QStringLiteral("сообщений сессии"), true);
    ChInfo =
        addButton("ChInfo", TypePicture(lmtInfo), show + QStringLiteral("информационных сообщений"), true);
    ChError = addButton("ChError", TypePicture(lmtError), show + QStringLiteral("ошибок"), true);
    ChWarning =
        addButton("ChWarning", TypePicture(lmtWarning), show + QStringLiteral("предупреждений"), true);
    ChUnknown =
        addButton("ChUnknown", TypePicture(lmtUnknown), show + QStringLiteral("неизвестных сообщений"), true);

    // Sessions, List and Details are made without a parent; adding them to the splitters below
    // gives them one, and with it an owner.
    Sessions = new QTreeWidget;
    Sessions->setObjectName(QStringLiteral("Sessions"));
    Sessions->setHeaderLabels({QStringLiteral("Сессия")});
    Sessions->setRootIsDecorated(false);
    Sessions->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Sessions->setEditTriggers(QAbstractItemView::NoEditTriggers);

    List = new QTableView;
    List->setObjectName(QStringLiteral("List"));
    // Has to come before the connection to List->selectionModel() further down, since setModel
    // gives the view a new selection model.
    List->setModel(FModel);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setShowGrid(false);
    List->setWordWrap(false);
    List->verticalHeader()->hide();
    // Fixed row heights and column widths: nothing is measured row by row.
    List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    List->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    List->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    List->horizontalHeader()->resizeSection(0, 24);
    // Wide enough for a date and time written like the sample, plus 16 pixels of room.
    List->horizontalHeader()->resizeSection(
        1, fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 16);
    List->horizontalHeader()->setStretchLastSection(true);

    Details = new QPlainTextEdit;
    Details->setObjectName(QStringLiteral("Details"));
    Details->setReadOnly(true);

    auto *right = new QSplitter(Qt::Vertical);
    right->addWidget(List);
    right->addWidget(Details);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    auto *main = new QSplitter(Qt::Horizontal);
    main->addWidget(Sessions);
    main->addWidget(right);
    main->setStretchFactor(1, 1);
    main->setSizes({200, 700});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(main, 1);

    RefreshTimer = new QTimer(this);
    RefreshTimer->setInterval(3000);

    // Wraps a refresh method so that it does nothing while FUpdating is set. Signals caused by the
    // code's own changes to the lists are thus ignored, and the method that set the flag does one
    // refresh itself at the end.
    const auto quiet = [this](void (TFrmLogViewer::*work)()) {
        return GuiEdge([this, work] {
            if (!FUpdating)
                (this->*work)();
        });
    };
    connect(tbRefresh, &QAction::triggered, this, quiet(&TFrmLogViewer::Reload));
    connect(ToolButton3, &QAction::triggered, this, GuiEdge(this, &TFrmLogViewer::ClearLog));
    for (QAction *button : {ChSOk, ChSError, ChSActive})
        connect(button, &QAction::toggled, this, quiet(&TFrmLogViewer::RefreshSessions));
    for (QAction *button : {ChSession, ChInfo, ChError, ChWarning, ChUnknown})
        connect(button, &QAction::toggled, this, quiet(&TFrmLogViewer::RefreshView));
    connect(Sessions, &QTreeWidget::itemSelectionChanged, this, quiet(&TFrmLogViewer::RefreshView));
    // selectAll signals only if the selection really changes, so the explicit RefreshView covers
    // the case where every session was selected already.
    connect(Sessions, &QTreeWidget::itemDoubleClicked, this, GuiEdge([this] {
                Sessions->selectAll();
                RefreshView();
            }));
    connect(List->selectionModel(), &QItemSelectionModel::currentChanged, this,
            quiet(&TFrmLogViewer::RefreshDetails));
    connect(List, &QTableView::doubleClicked, this, quiet(&TFrmLogViewer::Reload));
    connect(RefreshTimer, &QTimer::timeout, this, GuiEdge(this, &TFrmLogViewer::CheckFile));

    // Nothing is loaded yet, so this puts the "no record" text and its colour in Details.
    RefreshDetails();
}

TFrmLogViewer::~TFrmLogViewer() = default;

// Logger and marker are set before the file name, because SetFilename loads at once:
// SessionPicture compares with FMarker to find the current session, and Reload looks at FLogger to
// decide about the timer. A null logger leaves an empty marker and an empty file name.
void TFrmLogViewer::SetLogger(TLogger *logger)
{
    FLogger = logger;
    FMarker = logger ? QString::fromLatin1(logger->Marker()) : QString();
    SetFilename(logger ? logger->FileName() : QString());
}

void TFrmLogViewer::SetFilename(const QString &fileName)
{
    FFileName = fileName;
    Reload();
}

void TFrmLogViewer::Reload()
{
    // The rows refer to the records about to be replaced.
    FModel->SetRecords({});
    {
        // The block limits the busy cursor to the reading; it is gone before the lists are
        // rebuilt.
        const TBusyCursor busy;
        FData->Clear();
        FData->UpdateFromFile(FFileName);
    }
    RefreshSessions();
    // A logger's file is followed, also while it does not exist yet.
    if (FLogger)
        RefreshTimer->start();
    else
        RefreshTimer->stop();
}

void TFrmLogViewer::CheckFile()
{
    if (!FData->FileChanged(FFileName))
        return;
    // The old count is the index of the first record that an append adds, so it has to be taken
    // before the update.
    const int before = FData->Count();
    TLogUpdate update = TLogUpdate::Unchanged;
    {
        const TBusyCursor busy;
        update = FData->UpdateFromFile(FFileName);
    }
    switch (update) {
    case TLogUpdate::Unchanged:
        break;
    case TLogUpdate::Appended:
        // The rows already in FModel are kept here, which relies on an append leaving the earlier
        // records at their addresses.
        ShowAppended(before);
        break;
    case TLogUpdate::Reloaded:
        // The old rows point to records that have been replaced, so they go before RefreshSessions
        // touches the lists.
        FModel->SetRecords({});
        RefreshSessions();
        break;
    }
}

// Adds the records from index first on. If the count went from 120 to 125, ShownFrom(120) looks
// only at records 120 to 124 and the rows above stay untouched. When a selected session has left
// the list, rows already shown may no longer belong there, so the whole view is rebuilt instead.
void TFrmLogViewer::ShowAppended(int first)
{
    FUpdating = true;
    const bool selectionChanged = SyncSessions();
    FUpdating = false;
    if (selectionChanged)
        RefreshView();
    else
        FModel->AppendRecords(ShownFrom(first));
}

// The tests are in order of precedence: a session with an end counts as ended even if it carries
// the logger's marker. Without a logger FMarker is empty, so every session lacking an end counts
// as interrupted and none as current.
int TFrmLogViewer::SessionPicture(const TLogSession &session) const
{
    if (session.Ended)
        return ChSOk->isChecked() ? piEnded : -1;
    if (session.Marker != FMarker || FMarker.isEmpty())
        return ChSError->isChecked() ? piInterrupted : -1;
    return ChSActive->isChecked() ? piCurrent : -1;
}

// Works in three passes: collect the sessions that the buttons let through, remove the rows whose
// marker is not among them, then walk both lists together to insert and update. Rows are matched
// by the marker kept under Qt::UserRole. It changes the selection, so callers set FUpdating around
// it.
bool TFrmLogViewer::SyncSessions()
{
    QList<std::pair<const TLogSession *, int>> listed;
    for (const TLogSession *session : FData->GetLogSessions()) {
        const int picture = SessionPicture(*session);
        if (picture >= 0)
            listed.append({session, picture});
    }
    bool selectionChanged = false;
    const auto drop = [this, &selectionChanged](int row) {
        // Has to be asked before the row is deleted. takeTopLevelItem hands the item over to the
        // caller, hence the delete.
        selectionChanged = selectionChanged || Sessions->topLevelItem(row)->isSelected();
        delete Sessions->takeTopLevelItem(row);
    };
    std::set<QString> markers;
    for (const auto &[session, picture] : listed)
        markers.insert(session->Marker);
    // Runs from the bottom up, so that removing a row does not shift those still to be checked.
    for (int row = Sessions->topLevelItemCount() - 1; row >= 0; --row) {
        if (!markers.count(Sessions->topLevelItem(row)->data(0, Qt::UserRole).toString()))
            drop(row);
    }
    // The rows left are in the order of the sessions; the others go between.
    int row = 0;
    // With rows A, C and sessions A, B, C, row 0 matches, B is inserted before C at row 1, and C
    // then matches at row 2. With rows A, B and sessions B, A, a new B goes in at row 0, A matches
    // at row 1, and the old B is pushed to row 2, where the loop below drops it.
    for (const auto &[session, picture] : listed) {
        QTreeWidgetItem *item = Sessions->topLevelItem(row);
        if (!item || item->data(0, Qt::UserRole).toString() != session->Marker) {
            item = new QTreeWidgetItem;
            item->setData(0, Qt::UserRole, session->Marker);
            Sessions->insertTopLevelItem(row, item);
        }
        if (item->text(0) != session->DateText)
            item->setText(0, session->DateText);
        // A session can change its picture while its row stays, for example from current to ended
        // once its end is read.
        if (item->data(0, PictureRole) != picture) {
            item->setData(0, PictureRole, picture);
            item->setIcon(0, Picture(picture));
        }
        ++row;
    }
    // Left over when the sessions came in another order.
    while (Sessions->topLevelItemCount() > row)
        drop(row);
    // A log that was cut or replaced keeps showing its latest session.
    if (selectionChanged && Sessions->selectedItems().isEmpty() && row > 0)
        Sessions->topLevelItem(row - 1)->setSelected(true);
    return selectionChanged;
}

// The flag silences the selection signals of SyncSessions; the records are then rebuilt once,
// whether or not the selection changed.
void TFrmLogViewer::RefreshSessions()
{
    FUpdating = true;
    SyncSessions();
    FUpdating = false;
    RefreshView();
}

QAction *TFrmLogViewer::TypeButton(TLogMessageType type) const
{
    switch (type) {
    case lmtSession:
        return ChSession;
    case lmtInfo:
        return ChInfo;
    case lmtError:
        return ChError;
    case lmtWarning:
        return ChWarning;
    case lmtUnknown:
        break;
    }
    return ChUnknown;
}

// A record is shown when its session is selected and the button of its type is pressed. With no
// session selected the result is empty, not the whole log.
QList<const TLogItem *> TFrmLogViewer::ShownFrom(int first) const
{
    std::set<QString> sessions;
    for (const QTreeWidgetItem *item : Sessions->selectedItems())
        sessions.insert(item->data(0, Qt::UserRole).toString());
    // Indexed by record type, so lmtUnknown has to stay the last value of the enumeration. The
    // buttons are read once here instead of once for each record.
    bool shown[lmtUnknown + 1];
    for (int type = lmtSession; type <= lmtUnknown; ++type)
        shown[type] = TypeButton(static_cast<TLogMessageType>(type))->isChecked();

    QList<const TLogItem *> records;
    if (sessions.empty())
        return records;
    for (int i = first; i < FData->Count(); ++i) {
        const TLogItem *item = FData->Items(i);
        if (shown[item->MessageType] && sessions.count(item->Marker))
            records << item;
    }
    return records;
}

// Rebuilds the list and makes its last record current. The flag holds back the currentChanged
// signal, so the details are filled once, at the end, and also when the list came out empty.
void TFrmLogViewer::RefreshView()
{
    FUpdating = true;
    FModel->SetRecords(ShownFrom(0));
    if (FModel->rowCount() > 0) {
        const QModelIndex last = FModel->index(FModel->rowCount() - 1, 1);
        List->selectionModel()->setCurrentIndex(
            last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        List->scrollToBottom();
    }
    FUpdating = false;
    RefreshDetails();
}

void TFrmLogViewer::RefreshDetails()
{
    QPalette palette = Details->palette();
    const TLogItem *item = FModel->Record(List->currentIndex());
    if (!item) {
        Details->setPlainText(QStringLiteral("Запись не выбрана"));
        palette.setColor(QPalette::Base, QColor(255, 255, 222));
    } else {
        Details->setPlainText(QStringLiteral("Дата: ") + item->DateText + u'\n'
                              + (item->Full.isEmpty() ? item->Short : item->Full));
        palette.setColor(QPalette::Base, DetailsColour(item->MessageType));
    }
    Details->setPalette(palette);
}

// With 5 sessions, n = 2 starts at row 3, n = 0 at row 4 and n = 9 at row 0. With none, first is
// -1, the loop starts at 0 and does nothing. The signals of the single selections are held back,
// so the records are rebuilt once.
void TFrmLogViewer::SelectLastSessions(int n)
{
    const int count = Sessions->topLevelItemCount();
    const int first = n < 1 ? count - 1 : qMax(0, count - n);
    FUpdating = true;
    Sessions->clearSelection();
    for (int row = qMax(0, first); row < count; ++row)
        Sessions->topLevelItem(row)->setSelected(true);
    FUpdating = false;
    RefreshView();
}

QList<const TLogItem *> TFrmLogViewer::ShownRecords() const
{
    return FModel->Records();
}

void TFrmLogViewer::ClearLog()
{
    if (!ShowYesNoDialog(QStringLiteral("Очистить журнал?")))
        return;
    // A logger empties its own log through Init; a plain file is truncated by opening it for
    // writing. If that fails, the exception leaves before Reload and the records on screen stay.
    if (FLogger) {
        FLogger->Init(true);
    } else if (!FFileName.isEmpty()) {
        QFile file(FFileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(QString(QStringLiteral("Не удалось очистить ") + FFileName
                                             + QLatin1String(": ") + file.errorString())
                                         .toStdString());
    }
    Reload();
}

// The order matters: SetLogger loads the file and fills Sessions, and only then is there a last
// session to select. The viewer deletes itself when closed, so the caller need not delete it.
TFrmLogViewer *ShowLogView(QWidget *owner, TLogger *logger)
{
    auto *viewer = new TFrmLogViewer(owner);
    viewer->show();
    viewer->SetLogger(logger ? logger : DefLogger());
    viewer->SelectLastSessions(1);
    return viewer;
}

#include "LogViewer.moc"
