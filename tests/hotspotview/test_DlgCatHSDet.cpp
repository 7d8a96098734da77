// The hot-spot detail list over the sample catalogue with drawings
// (HotSpotViewTestSupport.h): one hot spot, the whole drawing, the columns
// and the copied text.
#include "HotSpotViewTestSupport.h"

#include <DlgCatHSDetUnit.h>
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbTestSample.h>
#include <HotSpotDetailText.h>
#include <PartsHotSpotPlugin.h>
#include <PartsHotSpotViewUnit.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

using namespace FbTestSample;
using namespace HotSpotViewSample;

namespace {

class DlgCatHSDetTest : public THotSpotViewTest {
protected:
    DlgCatHSDetTest()
    {
        // The dialog takes its drawing from the shared current item, so these tests need not show
        // the drawing view.
        PartsHotSpotViewPlugin->CatItem().SetValue(LinerItem);
        PartsHotSpotViewPlugin->CatItem().SetAssigned(true);
    }

    // Every row, its cells joined by "|".
    static QStringList Rows(const TDlgCatHSDet &dialog)
    {
        QStringList rows;
        const QTableWidget &list = *dialog.DetList();
        for (int row = 0; row < list.rowCount(); ++row) {
            QStringList cells;
            // Needs an item in every cell, blank ones included. Hidden columns are read too, so a
            // row always has nine cells, and with the position column hidden it begins with a bar.
            for (int column = 0; column < list.columnCount(); ++column)
                cells << list.item(row, column)->text();
            rows << cells.join(u'|');
        }
        return rows;
    }

    static QStringList Sorted(QStringList rows)
    {
        // For rows whose order among themselves a test leaves open; the list is a copy, so the
        // caller's stays as it was.
        rows.sort();
        return rows;
    }

    static QString Since(int year, int month, int day)
    {
        return QString(u"c " + DateText(QDate(year, month, day)));
    }
    static QString Until(int year, int month, int day)
    {
        // The two leading spaces set it off from a start date and remain when there is none.
        return QString(u"  до " + DateText(QDate(year, month, day)));
    }
};

TEST_F(DlgCatHSDetTest, TheColumnsAndTheirWidths)
{
    // The dialog is not filled here: the columns, their widths and the title are ready after
    // construction.
    TDlgCatHSDet dialog(PartsHotSpotPlugin);
    const QTableWidget &list = *dialog.DetList();
    QStringList captions;
    for (int column = 0; column < list.columnCount(); ++column)
        captions << list.horizontalHeaderItem(column)->text();
    EXPECT_EQ(captions,
              (QStringList {"Поз.", "Номер детали", "Название детали", "Вкл. в зп/ч", "Кол-во", "Описание",
                            "№ изв.", "Дата извещения", "Изготовитель"}));
    EXPECT_EQ(list.columnWidth(TDlgCatHSDet::CodeColumn), 110);
    EXPECT_EQ(list.columnWidth(TDlgCatHSDet::NameColumn), 270);
    EXPECT_EQ(list.columnWidth(TDlgCatHSDet::QuanColumn), 47);
    EXPECT_EQ(list.columnWidth(TDlgCatHSDet::DatesColumn), 150);
    EXPECT_TRUE(list.horizontalHeader()->stretchLastSection());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Подробная информация о деталях"));
    EXPECT_EQ(dialog.minimumSize(), QSize(1031, 581));
}

TEST_F(DlgCatHSDetTest, OneHotSpotListsItsDetailsByNameUnderItsCaption)
{
    TDlgCatHSDet dialog(PartsHotSpotPlugin);
    dialog.FillDetList(LinerCallout);
    // Asks isHidden and not isVisible, because the dialog itself is not shown and isVisible would
    // be false for its children in either case.
    EXPECT_FALSE(dialog.TopPanel()->isHidden());
    EXPECT_EQ(dialog.EdSpot()->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialog.EdSpot()->isReadOnly());
    EXPECT_TRUE(dialog.DetList()->isColumnHidden(TDlgCatHSDet::PosColumn));
    const QStringList rows = Rows(dialog);
    ASSERT_EQ(rows.size(), 3);
    // The two options of the same detail are compared in sorted form, so only their place ahead of
    // the third row is fixed. One has a start date alone, the other an end date alone.
    EXPECT_EQ(Sorted(rows.mid(0, 2)),
              Sorted({QString(u"|5320-1002010-10|Гильза цилиндра|Да|1|Основная|123-01|" + Since(2001, 2, 3)
                              + u"|ПАО «КамАЗ»"),
                      QString(u"|5320-1002010-10|Гильза цилиндра с подогревом|Да|2|||" + Until(2005, 6, 7)
                              + u"|ПАО «КамАЗ»")}));
    // The clutch housing sorts last by name. Its description, notice number and date are empty,
    // which gives the run of four bars before the manufacturer.
    EXPECT_EQ(rows.at(2), QStringLiteral("|740-1601015-01|Картер сцепления|Нет|1||||ПАО «КамАЗ»"));
}

TEST_F(DlgCatHSDetTest, NoHotSpotListsTheWholeDrawingByPosition)
{
    // Both -1 and 0 stand for no hot spot; each gets a fresh dialog, so the second cannot profit
    // from the first.
    for (const int none : {-1, 0}) {
        TDlgCatHSDet dialog(PartsHotSpotPlugin);
        dialog.FillDetList(none);
        EXPECT_TRUE(dialog.TopPanel()->isHidden());
        EXPECT_FALSE(dialog.DetList()->isColumnHidden(TDlgCatHSDet::PosColumn));
        // The column is hidden in the list of a single hot spot, so its width is checked here,
        // where it is shown.
        EXPECT_EQ(dialog.DetList()->columnWidth(TDlgCatHSDet::PosColumn), TDlgCatHSDet::PosColumnWidth);
        const QStringList rows = Rows(dialog);
        ASSERT_EQ(rows.size(), 4);
        QStringList positions;
        for (const QString &row : rows)
            positions << row.section(u'|', 0, 0);
        EXPECT_EQ(positions, (QStringList {"1", "1", "1", "2"}));
        EXPECT_EQ(rows.at(3), QStringLiteral("2|5320-1002020-|Кольцо уплотнительное|Да|4||||"));
        // The button stays enabled when the dialog was opened on the whole drawing; it is pressing
        // it that disables it.
        EXPECT_TRUE(dialog.BtnAllDet()->isEnabled());
    }
}

TEST_F(DlgCatHSDetTest, EqualRowsComeInTheOrderOfTheirKeys)
{
    // The first option's row stored after the second one's.
    Db.Exec(QStringLiteral("delete from det4spot where id_spot = 1 and id_detail = 1 and id_option = 20"));
    Db.Exec(
        QStringLiteral("insert into det4spot (id_spot, id_detail, id_option, quan) values (1, 1, 20, 1)"));
    // Ends the module's read transaction, so the next query starts a new one and sees the changed
    // rows.
    DmPartsBase()->TrRead().Commit();
    for (const int spot : {-1, 1}) {
        TDlgCatHSDet dialog(PartsHotSpotPlugin);
        dialog.FillDetList(spot);
        QStringList quantities;
        for (const QString &row : Rows(dialog))
            if (row.contains(QStringLiteral("Гильза цилиндра")))
                quantities << row.section(u'|', 4, 4);
        // Option 20 has quantity 1 and option 21 quantity 2. Had the rows come in the order they
        // were stored, the reinserted one could come second and the result would be 2, 1.
        EXPECT_EQ(quantities, (QStringList {"1", "2"})) << spot;
    }
}

TEST_F(DlgCatHSDetTest, FilledItKeepsItsColumnWidthsAndWithoutTheDrawingModuleListsNothing)
{
    // Makes the part number longer, so that a list fitting its columns to their contents would no
    // longer have 110 here.
    Db.Exec(QStringLiteral(
        "update detail set code1 = '53201', code2 = '12345678', code4 = 'XX' where id_detail = 1"));
    DmPartsBase()->TrRead().Commit();
    TDlgCatHSDet dialog(PartsHotSpotPlugin);
    dialog.FillDetList(-1);
    ASSERT_FALSE(Rows(dialog).isEmpty());
    EXPECT_EQ(dialog.DetList()->columnWidth(TDlgCatHSDet::CodeColumn), 110);

    // Without the plug-in there is nowhere to read from: filling must return with an empty list
    // and not fail.
    TDlgCatHSDet without(nullptr);
    without.FillDetList(-1);
    EXPECT_TRUE(Rows(without).isEmpty());
}

TEST_F(DlgCatHSDetTest, AllDetailsSwitchesToTheWholeDrawingOnce)
{
    TDlgCatHSDet dialog(PartsHotSpotPlugin);
    dialog.FillDetList(RingCallout);
    EXPECT_EQ(Rows(dialog), QStringList {QStringLiteral("|5320-1002020-|Кольцо уплотнительное|Да|4||||")});
    // The click starts from a list of one row and must bring all four, hide the caption panel and
    // bring back the position column. The button then disables itself, as there is nothing more to
    // switch to.
    QTest::mouseClick(dialog.BtnAllDet(), Qt::LeftButton);
    EXPECT_EQ(Rows(dialog).size(), 4);
    EXPECT_TRUE(dialog.TopPanel()->isHidden());
    EXPECT_FALSE(dialog.DetList()->isColumnHidden(TDlgCatHSDet::PosColumn));
    EXPECT_FALSE(dialog.BtnAllDet()->isEnabled());
}

TEST_F(DlgCatHSDetTest, AnUnknownHotSpotShowsAnEmptyCaptionAndNoRows)
{
    TDlgCatHSDet dialog(PartsHotSpotPlugin);
    // Unlike -1 and 0, an unknown positive id is still taken as a single hot spot: the panel
    // stays, with nothing in it, and the list does not fall back to the whole drawing.
    dialog.FillDetList(99);
    EXPECT_FALSE(dialog.TopPanel()->isHidden());
    EXPECT_EQ(dialog.EdSpot()->text(), QString());
    EXPECT_EQ(dialog.DetList()->rowCount(), 0);
}

TEST_F(DlgCatHSDetTest, CopyTakesTheChosenRowsProperties)
{
    TDlgCatHSDet dialog(PartsHotSpotPlugin);
    dialog.FillDetList(-1);
    // With no row chosen the notice itself goes to the clipboard. No message box comes up, or the
    // default Answer would fail the test.
    dialog.MToClipboard()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Не выбрана информация для копирования"));

    // Row 3 is the fourth and last, the sealing ring at position 2. The copied text leaves out the
    // position, keeps the labels of empty values and has no line break at its end.
    dialog.DetList()->selectRow(3);
    dialog.MToClipboard()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Номер детали: 5320-1002020-\r\n"
                             "Название детали: Кольцо уплотнительное\r\n"
                             "Вкл. в зп/ч: Да\r\n"
                             "Количество: 4\r\n"
                             "Описание: \r\n"
                             "Номер извещения: \r\n"
                             "Дата извещения: \r\n"
                             "Изготовитель: "));
}

TEST_F(DlgCatHSDetTest, ShowDetListRunsTheFilledDialogModally)
{
    QStringList seen;
    // Reads the dialog while it is being run, since it is out of reach once ShowDetList has
    // returned. A request from another kind of dialog adds nothing, and the comparison below then
    // fails.
    Answer = [&seen](const DialogRequest &request) {
        if (const auto *dialog = dynamic_cast<TDlgCatHSDet *>(request.dialog))
            seen << dialog->EdSpot()->text() << QString::number(dialog->DetList()->rowCount());
        return static_cast<int>(QDialog::Rejected);
    };
    // Rejecting the dialog comes back as false.
    EXPECT_FALSE(PartsHotSpotViewPlugin->ShowDetList(RingCallout));
    // The caption 2 and the single row show that the list was filled before the dialog was run.
    EXPECT_EQ(seen, (QStringList {"2", "1"}));
}

} // namespace
