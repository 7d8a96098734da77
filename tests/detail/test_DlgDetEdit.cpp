// The quantity editor: its fields, the quantity check while typing, and
// confirming or cancelling through the modal run.
#include "DetailTestSupport.h"

#include <DlgDetEditUnit.h>
#include <KDialogs.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives TDlgDetEdit through its own widgets: SetDetail fills the fields, keys go to the quantity
// field, and the save or cancel button ends the dialog. A refused quantity raises a message box,
// which a TDialogAnswererScope answers and records so that the test does not block. The test of
// EditDetail uses the same answerer for the dialog itself, since that function runs it modally and
// gives back a quantity or nothing.
TEST(DlgDetEdit, ShowsTheDetailReadOnlyAndTheQuantityForEditing)
{
    TDlgDetEdit dialog;
    dialog.SetDetail(QStringLiteral("Болт М8, крепления"), QStringLiteral("5320-3101-012А"),
                     QStringLiteral("3"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактирование информации о детали"));
    EXPECT_EQ(dialog.EdCode()->text(), QStringLiteral("5320-3101-012А"));
    EXPECT_EQ(dialog.EdName()->text(), QStringLiteral("Болт М8, крепления"));
    EXPECT_EQ(dialog.EdQuan()->text(), QStringLiteral("3"));
    EXPECT_TRUE(dialog.EdCode()->isReadOnly());
    EXPECT_TRUE(dialog.EdName()->isReadOnly());
    EXPECT_FALSE(dialog.EdQuan()->isReadOnly());
    // The read-only field is told apart by its background, which takes the tool-tip colour of the
    // dialog's palette.
    EXPECT_EQ(dialog.EdCode()->palette().color(QPalette::Base),
              dialog.palette().color(QPalette::ToolTipBase));
    EXPECT_TRUE(dialog.BtnSave()->isDefault());
    EXPECT_EQ(dialog.BtnSave()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.BtnCancel()->text(), QStringLiteral("Отмена"));
    if (qEnvironmentVariableIsSet("CATALOG_SCREENSHOT_DIR"))
        dialog.grab().save(
            QDir(qEnvironmentVariable("CATALOG_SCREENSHOT_DIR")).filePath(QStringLiteral("DlgDetEdit.png")));
}

TEST(DlgDetEdit, OpensWithTheQuantityFocusedForTyping)
{
    TDlgDetEdit dialog;
    dialog.SetDetail(QStringLiteral("Болт"), QStringLiteral("1-2-3"), QStringLiteral("3"));
    dialog.show();
    // Qt reports no focus widget until a window of the program is active, so the checks below have
    // to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.EdQuan());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    EXPECT_EQ(dialog.EdQuan()->text(), QStringLiteral("12"));
}

TEST(DlgDetEdit, OnlyAPositiveIntegerIsConfirmedAnythingElseIsRefusedWithAMessage)
{
    // start is the quantity handed to SetDetail, typed the keys sent, shown the field's text
    // afterwards, and confirmed whether the save button accepts it.
    struct Case {
        const char *start;
        const char *typed;
        const char *shown;
        bool confirmed;
    };
    // Typing goes after the text the dialog starts with, which is selected:
    // the first key replaces it. Only digits can be typed.
    const Case cases[] = {
        {"3", "7", "7", true},  {"3", "25", "25", true},
        {"3", "-", "3", true},  {"3", "x", "3", true},
        {"abc", "", "1", true}, {"-4", "", "1", true},
        {"3", "0", "0", false}, {"3", "00", "00", false},
        {"0", "", "1", true},   {"3", "3000000000", "3000000000", false},
    };
    // With nothing typed, the starts "abc", "-4" and "0" show that an unusable quantity is
    // replaced by 1. "3000000000" consists of digits but exceeds the largest 32-bit int,
    // 2147483647, so it can be typed and is refused on saving.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.typed);
        QStringList messages;
        // The scope must be alive when the button is clicked, since a refusal opens its message
        // box inside click().
        TDialogAnswererScope answer([&messages](const DialogRequest &request) {
            messages << request.text;
            return int(mrOk);
        });
        TDlgDetEdit dialog;
        dialog.SetDetail(QStringLiteral("Болт"), QStringLiteral("1-2-3"), QString::fromUtf8(c.start));
        QTest::keyClicks(dialog.EdQuan(), QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.EdQuan()->text(), QString::fromUtf8(c.shown));
        dialog.BtnSave()->click();
        // The dialog is not shown here. Its result starts as Rejected, so a refused click leaves
        // it at that value.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.confirmed);
        EXPECT_EQ(messages.size(), c.confirmed ? 0 : 1);
        if (c.confirmed) {
            // Read only after a confirmation, when the text is known to be a valid number.
            EXPECT_EQ(dialog.Quantity(), dialog.EdQuan()->text().toInt());
        }
    }
}

TEST(DlgDetEdit, AnEmptiedFieldIsRefusedAndTheDialogStaysOpenForAnotherTry)
{
    QStringList messages;
    TDialogAnswererScope answer([&messages](const DialogRequest &request) {
        messages << request.text;
        return int(mrOk);
    });
    TDlgDetEdit dialog;
    dialog.SetDetail(QStringLiteral("Болт"), QStringLiteral("1-2-3"), QStringLiteral("4"));
    dialog.show();
    // Placing the cursor behind the "4" also drops the selection, so Backspace removes that one
    // character and leaves the field empty.
    dialog.EdQuan()->setCursorPosition(1);
    QTest::keyClick(dialog.EdQuan(), Qt::Key_Backspace);
    EXPECT_EQ(dialog.EdQuan()->text(), QString());
    // Return reaches the save button because it is the dialog's default button.
    QTest::keyClick(dialog.EdQuan(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages, QStringList {QStringLiteral("Укажите количество: целое число не меньше 1.")});
    QTest::keyClicks(dialog.EdQuan(), QStringLiteral("6"));
    QTest::keyClick(dialog.EdQuan(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Quantity(), 6);
}

TEST(DlgDetEdit, EditDetailGivesTheTypedQuantityOrNothing)
{
    {
        TDialogAnswererScope answer([](const DialogRequest &request) {
            auto *dialog = qobject_cast<TDlgDetEdit *>(request.dialog);
            // EXPECT with a return of its own, since a fatal ASSERT cannot be used in a lambda
            // that returns a value.
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->EdQuan()->text(), QStringLiteral("5"));
            // 1 is the smallest quantity accepted, and it must come back as a value, distinct from
            // the empty result of a cancelled dialog.
            dialog->EdQuan()->setText(QStringLiteral("1"));
            dialog->BtnSave()->click();
            return dialog->result();
        });
        EXPECT_EQ(EditDetail(QStringLiteral("Болт"), QStringLiteral("1-2-3"), QStringLiteral("5")), 1);
    }
    {
        TDialogAnswererScope answer([](const DialogRequest &request) {
            auto *dialog = qobject_cast<TDlgDetEdit *>(request.dialog);
            // The 8 is valid, so only the cancel button can be the reason for the empty result.
            dialog->EdQuan()->setText(QStringLiteral("8"));
            dialog->BtnCancel()->click();
            return dialog->result();
        });
        EXPECT_EQ(EditDetail(QStringLiteral("Болт"), QStringLiteral("1-2-3"), QStringLiteral("5")),
                  std::nullopt);
    }
}

TEST(DlgDetEdit, EnterConfirmsAndEscapeCancels)
{
    // Both keys are sent to the quantity field, not to a button, as they would be while typing.
    for (const auto &[key, result] :
         {std::pair {Qt::Key_Return, QDialog::Accepted}, std::pair {Qt::Key_Escape, QDialog::Rejected}}) {
        TDlgDetEdit dialog;
        dialog.SetDetail(QStringLiteral("Болт"), QStringLiteral("1-2-3"), QStringLiteral("5"));
        dialog.show();
        QTest::keyClick(dialog.EdQuan(), key);
        EXPECT_EQ(dialog.result(), result);
        EXPECT_FALSE(dialog.isVisible());
    }
}

} // namespace
