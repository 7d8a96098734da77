#include <FittedColumns.h>

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Lets the fits that the last changes asked for run.
void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class FittedColumnsTest : public ::testing::Test {
protected:
    FittedColumnsTest()
    {
        List.setColumnCount(3);
        List.setHeaderLabels({QStringLiteral("Название"), QStringLiteral("Номер"), QStringLiteral("Кол-во")});
        List.resize(1000, 300);
        Columns = new TFittedColumns(&List, {120, 80}, &List);
        List.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&List));
    }

    void Fill(const QString &name, const QString &number = QStringLiteral("1"))
    {
        List.clear();
        new QTreeWidgetItem(&List, {QStringLiteral("Болт"), number, QStringLiteral("2")});
        new QTreeWidgetItem(&List, {name, number, QStringLiteral("1")});
        Settle();
    }

    int TextWidth(const QString &text) const { return List.fontMetrics().horizontalAdvance(text); }
    int Width(int column) const { return List.columnWidth(column); }
    int Total() const { return Width(0) + Width(1) + Width(2); }

    // Drags the right edge of column by dx, as the user does.
    void DragEdge(int column, int dx)
    {
        QHeaderView *header = List.header();
        const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        const QPoint from(edge, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(header->viewport(), from + QPoint(dx / 2, 0));
        QTest::mouseMove(header->viewport(), from + QPoint(dx, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
        Settle();
    }

    QTreeWidget List;
    TFittedColumns *Columns = nullptr;
};

TEST_F(FittedColumnsTest, ColumnsStartAtTheirWidthsGrowToTheLongestTextUpToHalfTheView)
{
    const int view = List.viewport()->width();
    // Short texts: the starting widths; the last column takes the rest.
    Fill(QStringLiteral("Гайка"));
    EXPECT_EQ(Width(0), 120);
    EXPECT_EQ(Width(1), 80);
    EXPECT_EQ(Total(), view);

    // A long name and number are shown whole, in any row.
    const QString name = QStringLiteral("Механизм газораспределения в сборе с приводом");
    const QString number = QStringLiteral("43101-1234567890-01А");
    Fill(name, number);
    EXPECT_GT(Width(0), TextWidth(name));
    EXPECT_GT(Width(1), TextWidth(number));
    EXPECT_LE(Width(0), view / 2);
    EXPECT_EQ(Total(), view);

    // A text longer than half the view is cut at half the view.
    Fill(name.repeated(4));
    EXPECT_EQ(Width(0), view / 2);

    // New, shorter texts: the columns narrow again, never below the start.
    Fill(QStringLiteral("Шайба"));
    EXPECT_EQ(Width(0), 120);
    EXPECT_EQ(Width(1), 80);

    // A wider view lets a long text grow further.
    Fill(name.repeated(4));
    List.resize(1400, 300);
    Settle();
    EXPECT_EQ(Width(0), List.viewport()->width() / 2);
}

TEST_F(FittedColumnsTest, AWidthTheUserSetsIsKeptThroughLaterFills)
{
    Fill(QStringLiteral("Механизм газораспределения"));
    QSignalSpy resized(Columns, &TFittedColumns::UserResized);
    const int fitted = Width(0);
    DragEdge(0, -40);
    ASSERT_EQ(Width(0), fitted - 40);
    ASSERT_FALSE(resized.isEmpty());
    EXPECT_EQ(resized.last().at(0).toInt(), 0);
    EXPECT_EQ(resized.last().at(1).toInt(), fitted - 40);
    EXPECT_TRUE(Columns->IsUserWidth(0));
    EXPECT_FALSE(Columns->IsUserWidth(1));

    Fill(QStringLiteral("Механизм газораспределения в сборе с приводом"),
         QStringLiteral("43101-1234567890-01А"));
    EXPECT_EQ(Width(0), fitted - 40);
    // The other columns go on fitting.
    EXPECT_GT(Width(1), TextWidth(QStringLiteral("43101-1234567890-01А")));

    // A width restored from a setting counts as the user's and is no signal.
    resized.clear();
    Columns->SetUserWidth(1, 90);
    Fill(QStringLiteral("Гайка"), QStringLiteral("43101-1234567890-01А-43101"));
    EXPECT_EQ(Width(1), 90);
    EXPECT_TRUE(resized.isEmpty());
}

TEST_F(FittedColumnsTest, AnExpandedNodeWithLongerChildrenWidensTheFirstColumn)
{
    List.clear();
    auto *assembly = new QTreeWidgetItem(&List, {QStringLiteral("Двигатель"), QString(), QString()});
    const QString child = QStringLiteral("Механизм газораспределения в сборе");
    new QTreeWidgetItem(assembly, {child, QString(), QString()});
    Settle();
    EXPECT_EQ(Width(0), 120);
    List.expandItem(assembly);
    Settle();
    // The child's indentation counts too.
    EXPECT_GT(Width(0), TextWidth(child) + List.indentation());
}

TEST(FittedColumnsTableTest, ATableFitsLikeATreeAndItsHeaderTextsCount)
{
    QTableWidget table(0, 3);
    table.setHorizontalHeaderLabels({QStringLiteral("Наименование детали"),
                                     QStringLiteral("Полный номер детали"), QStringLiteral("Количество")});
    table.resize(900, 300);
    TFittedColumns columns(&table, {350, 20});
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    table.insertRow(0);
    table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("Болт")));
    table.setItem(0, 1, new QTableWidgetItem(QStringLiteral("1")));
    table.setItem(0, 2, new QTableWidgetItem(QStringLiteral("1")));
    Settle();
    QHeaderView *header = table.horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), 350);
    // A starting width narrower than the caption: the caption is shown whole.
    EXPECT_GE(header->sectionSize(1), header->sectionSizeHint(1));
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
              table.viewport()->width());
}

} // namespace
