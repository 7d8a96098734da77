/*
 * Shows one view at a time in a host widget and measures or drags header columns in item views.
 * ShowView() and CloseView() share FCurrent, the view now in the host's layout, or null when there
 * is none. CutOffColumns() first collects the visible rows through ShownRows(), then compares each
 * column's width with what its cells need.
 */
#include "ViewTestSupport.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLibrary>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

TTestViewController::TTestViewController()
{
    auto *layout = new QVBoxLayout(&FHost);
    layout->setContentsMargins(0, 0, 0, 0);
}

TTestViewController::TTestViewController(const QSize &hostSize) : TTestViewController()
{
    FHost.resize(hostSize);
    FHost.show();
}

TPlexaView *TTestViewController::ShowView(const TPlexaViewClass &viewClass)
{
    TPlexaView *view = CreateView(viewClass);
    // Showing the current view again skips the layout work and only refreshes it. A null view
    // closes the current one; if nothing was shown, null equals FCurrent and is simply returned.
    if (view != FCurrent) {
        CloseView();
        FCurrent = view;
        if (!view)
            return nullptr;
        view->setParent(&FHost);
        FHost.layout()->addWidget(view);
        view->show();
    }
    if (view)
        view->RefreshView();
    return view;
}

void TTestViewController::CloseView()
{
    if (!FCurrent)
        return;
    FCurrent->hide();
    FHost.layout()->removeWidget(FCurrent);
    // A parent widget deletes its children, so the view is detached from the host before
    // ReleaseView() decides what becomes of it.
    FCurrent->setParent(nullptr);
    FCurrent->ReleaseView();
    FCurrent = nullptr;
}

QString LoadPlugin(const QString &module)
{
    QLibrary plugin(QString(qEnvironmentVariable("CATALOG_APP_DIR") + QStringLiteral("/plugins/") + module
                            + QStringLiteral(".so")));
    plugin.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    // QLibrary's destructor does not unload the library, so the module stays loaded after this
    // local object is gone.
    return plugin.load() ? QString() : plugin.errorString();
}

void DragColumnEdge(QHeaderView &header, int column, int dx)
{
    // This is the last pixel inside the section: a column at 100 with a width of 80 gives 179,
    // close enough to the border to grab it.
    const int edge = header.sectionViewportPosition(column) + header.sectionSize(column) - 1;
    const QPoint from(edge, header.height() / 2);
    QTest::mousePress(header.viewport(), Qt::LeftButton, {}, from);
    // The drag goes in two moves, so dx = 30 passes through +15 before it reaches +30.
    QTest::mouseMove(header.viewport(), from + QPoint(dx / 2, 0));
    QTest::mouseMove(header.viewport(), from + QPoint(dx, 0));
    QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
    QCoreApplication::processEvents();
}

namespace {

// The rows on show: those whose place lies in the viewport, in every
// expanded node.
void ShownRows(const QAbstractItemView &view, const QModelIndex &parent, QList<QModelIndex> &rows)
{
    const QAbstractItemModel &model = *view.model();
    const auto *tree = qobject_cast<const QTreeView *>(&view);
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (view.visualRect(index).intersects(view.viewport()->rect()))
            rows << index;
        // The children are visited even if the parent row itself is scrolled out of sight, since
        // some of them may still be in the viewport.
        if (tree && tree->isExpanded(index))
            ShownRows(view, index, rows);
    }
}

} // namespace

QList<int> CutOffColumns(const QAbstractItemView &view)
{
    const auto *tree = qobject_cast<const QTreeView *>(&view);
    const auto *table = qobject_cast<const QTableView *>(&view);
    // The view must be a QTreeView or a QTableView; the table pointer is used without a check.
    const QHeaderView &header = tree ? *tree->header() : *table->horizontalHeader();
    QList<QModelIndex> rows;
    ShownRows(view, {}, rows);
    QList<int> cut;
    for (int column = 0; column + 1 < header.count(); ++column) {
        if (header.isSectionHidden(column))
            continue;
        for (const QModelIndex &row : rows) {
            const QModelIndex cell = row.siblingAtColumn(column);
            const QRect rect = view.visualRect(cell);
            // The text follows the indentation and the icon.
            const int icon = cell.data(Qt::DecorationRole).isNull() ? 0 : view.iconSize().width();
            // The last term is the indentation, the distance from the column's left edge to the
            // cell. A text of 70 pixels with an icon of 16 and an indentation of 40 needs 126.
            const int needed = view.fontMetrics().horizontalAdvance(cell.data().toString()) + icon
                + (rect.left() - header.sectionViewportPosition(column));
            // With a viewport 400 wide, a column of 120 that needs 126 is reported, while one of
            // 200 or more is accepted whatever its text. One cut cell is enough, so each column is
            // listed at most once.
            if (needed > header.sectionSize(column)
                && header.sectionSize(column) < view.viewport()->width() / 2) {
                cut << column;
                break;
            }
        }
    }
    return cut;
}
