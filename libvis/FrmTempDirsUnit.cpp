/*
 * Keeps a table of temporary folders owned elsewhere and offers to open them or delete their
 * files. FDirs and the rows of ListView1 run in parallel: entry n belongs to row n, and both are
 * added to and removed from together. Each entry pairs a raw pointer with a weak reference that
 * tells whether the folder still exists. The operations that use folders therefore call
 * DropDestroyed() first and take row numbers only afterwards. A timer repeats the measuring while
 * the window exists.
 */
#include "FrmTempDirsUnit.h"

#include <FilesUnit.h>
#include <GuiEdge.h>
#include <KDialogs.h>
#include <KStrings.h>
#include <KSystem.h>

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order must match the header labels set in the constructor; colCount is the number of
// columns, here 5.
enum TColumn { colDescription, colPath, colBinding, colFiles, colSize, colCount };

QPushButton *NewButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

TFrmTempDirs::TFrmTempDirs(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Closing destroys the window together with its timer, but not the folders, which it only
    // points to.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Временные файлы"));
    resize(760, 300);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({QStringLiteral("Описание"), QStringLiteral("Путь"),
                                QStringLiteral("Привязка"), QStringLiteral("Файлы"),
                                QStringLiteral("Объём")});
    ListView1->headerItem()->setTextAlignment(colBinding, Qt::AlignCenter);
    ListView1->headerItem()->setTextAlignment(colFiles, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->headerItem()->setTextAlignment(colSize, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->setAlternatingRowColors(true);
    QHeaderView *header = ListView1->header();
    // The path column alone takes up the spare width; a stretching last section would compete with
    // it.
    header->setStretchLastSection(false);
    for (int column = 0; column < colCount; ++column)
        header->setSectionResizeMode(
            column, column == colPath ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    // The context menu is built from the actions added to the list below, so it needs no code of
    // its own.
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);

    AOpen = new QAction(QStringLiteral("Открыть каталог"), this);
    AOpen->setObjectName(QStringLiteral("AOpen"));
    ADel = new QAction(QStringLiteral("Очистить"), this);
    ADel->setObjectName(QStringLiteral("ADel"));
    ListView1->addAction(AOpen);
    ListView1->addAction(ADel);

    BitBtn1 = NewButton(this, "BitBtn1", AOpen->text());
    BitBtn2 = NewButton(this, "BitBtn2", ADel->text());
    BitBtn3 = NewButton(this, "BitBtn3", QStringLiteral("Очистить всё"));
    BitBtn4 = NewButton(this, "BitBtn4", QStringLiteral("Обновить"));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn3})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    // The interval is in milliseconds, so the folders are measured again every 10 seconds,
    // starting from construction.
    Timer1->setInterval(10000);
    Timer1->start();

    // The button, the double click and the menu all trigger this one action, so they open the same
    // thing: the selected rows.
    connect(AOpen, &QAction::triggered, this, GuiEdge(this, &TFrmTempDirs::OpenSelected));
    connect(BitBtn1, &QPushButton::clicked, AOpen, &QAction::trigger);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, AOpen, &QAction::trigger);
    connect(ADel, &QAction::triggered, this, GuiEdge([this] {
                // Dropping comes before reading the selection because it shifts rows. If row 0 is
                // gone and row 2 is selected, the selected folder is at row 1 afterwards.
                DropDestroyed();
                DeleteFiles(SelectedRows());
            }));
    connect(BitBtn2, &QPushButton::clicked, ADel, &QAction::trigger);
    connect(BitBtn3, &QPushButton::clicked, this, GuiEdge([this] {
                DropDestroyed();
                QList<int> all;
                for (int row = 0; row < FDirs.size(); ++row)
                    all << row;
                DeleteFiles(all);
            }));
    connect(BitBtn4, &QPushButton::clicked, this, GuiEdge(this, &TFrmTempDirs::RefreshInfo));
    connect(Timer1, &QTimer::timeout, this, GuiEdge(this, &TFrmTempDirs::RefreshInfo));
}

void TFrmTempDirs::Add(TTempDir *folder)
{
    // A new folder can get the address of a destroyed one. Dropping dead entries first keeps the
    // pointer comparison below from taking it for a folder already shown.
    DropDestroyed();
    if (!folder || std::any_of(FDirs.cbegin(), FDirs.cend(), [folder](const TShown &shown) {
            return shown.Folder == folder;
        }))
        return;
    // The weak reference only observes the folder's lifetime and does not prolong it.
    FDirs << TShown {folder, folder->Lifetime()};
    auto *item = new QTreeWidgetItem(ListView1);
    item->setTextAlignment(colBinding, Qt::AlignCenter);
    item->setTextAlignment(colFiles, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(colSize, Qt::AlignRight | Qt::AlignVCenter);
    // The new row and the new entry are both last, so they share this number.
    RefreshItem(FDirs.size() - 1);
}

void TFrmTempDirs::Clear()
{
    // Only the list is emptied; the folders and their files stay.
    FDirs.clear();
    ListView1->clear();
}

void TFrmTempDirs::DropDestroyed()
{
    // Going backwards keeps the numbers still to be visited valid. With rows 1 and 2 of four
    // expired, row 2 goes first and row 1 is still row 1.
    for (qsizetype row = FDirs.size() - 1; row >= 0; --row) {
        if (FDirs.at(row).Alive.expired()) {
            FDirs.removeAt(row);
            // Taking an item out of the tree hands over its ownership, so it has to be deleted
            // here.
            delete ListView1->takeTopLevelItem(static_cast<int>(row));
        }
    }
}

void TFrmTempDirs::RefreshInfo()
{
    DropDestroyed();
    for (int row = 0; row < FDirs.size(); ++row)
        RefreshItem(row);
}

void TFrmTempDirs::RefreshItem(int row)
{
    // The row must be in range and its folder alive, since the pointer is used without a check.
    TTempDir *folder = FDirs.at(row).Folder;
    // Measuring comes first so that the count and size read below are current.
    folder->Refresh();
    QTreeWidgetItem *item = ListView1->topLevelItem(row);
    item->setText(colDescription, folder->Description());
    item->setText(colPath,
                  folder->Path().isEmpty() ? QStringLiteral("не задан")
                                           : folder->Path() + u'/' + folder->GetMask());
    item->setText(colBinding, folder->Binding());
    item->setText(colFiles, QString::number(folder->FileCount()));
    item->setText(colSize,
                  QString::fromLatin1(IntToStr_Group3(static_cast<std::int64_t>(folder->TotalSize())))
                      + QStringLiteral(" байт"));
}

QList<int> TFrmTempDirs::SelectedRows() const
{
    // Walking the rows from the top gives ascending numbers that fit FDirs, whatever order the
    // user clicked in.
    QList<int> rows;
    for (int row = 0; row < ListView1->topLevelItemCount(); ++row) {
        if (ListView1->topLevelItem(row)->isSelected())
            rows << row;
    }
    return rows;
}

void TFrmTempDirs::OpenSelected()
{
    DropDestroyed();
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    // One question covers the whole selection: three selected rows ask once, and declining opens
    // none.
    if (rows.size() > 1 && !ShowYesNoDialog(QStringLiteral("Выбрано более одного элемента. Продолжить?")))
        return;
    for (const int row : rows) {
        // A folder with no path set has nothing to open and is passed over.
        if (!FDirs.at(row).Folder->Path().isEmpty())
            ExecuteFile(FDirs.at(row).Folder->Path());
    }
}

void TFrmTempDirs::DeleteFiles(const QList<int> &rows)
{
    for (const int row : rows) {
        FDirs.at(row).Folder->DelFiles();
        // The row stays and is measured again, so it shows what is really left after the deletion.
        // As no row is removed, the remaining numbers in the list keep their meaning.
        RefreshItem(row);
    }
}
