// The confirmation shown when a main window closes.
#include "FrmAskMainFormCloseUnit.h"

#include <KDialogs.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// AskMainFormClose answered by what the user does in the shown dialog.
int Ask(const std::function<void(TFrmAskMainFormClose &)> &act)
{
    QWidget owner;
    // A fixed place and size give the owner a known centre to compare the dialog's with.
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    // While this scope lives, the dialog request comes to the lambda, which shows the dialog, acts
    // on it and hands back its result. AskMainFormClose must therefore be called before the scope
    // ends.
    TDialogAnswererScope scope([&](const DialogRequest &r) {
        auto *dialog = qobject_cast<TFrmAskMainFormClose *>(r.dialog);
        EXPECT_NE(dialog, nullptr);
        dialog->show();
        EXPECT_EQ(dialog->windowTitle(), "Подтверждение");
        EXPECT_EQ(dialog->focusWidget(), dialog->BtnMinimize);
        // Horizontal and vertical offsets are added together; up to 2 pixels are allowed, enough
        // for halving odd sizes.
        EXPECT_LE((dialog->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
        act(*dialog);
        return dialog->result();
    });
    return AskMainFormClose(&owner);
}

TEST(FrmAskMainFormClose, EachWayOfAnsweringGivesItsCode)
{
    // The key goes to the dialog and not to a button, so this checks which answer Return stands
    // for.
    EXPECT_EQ(Ask([](TFrmAskMainFormClose &d) { QTest::keyClick(&d, Qt::Key_Return); }), mfcMinimize);
    EXPECT_EQ(Ask([](TFrmAskMainFormClose &d) { QTest::keyClick(&d, Qt::Key_Escape); }), mfcCancel);
    EXPECT_EQ(Ask([](TFrmAskMainFormClose &d) { d.BtnExit->click(); }), mfcExit);
    EXPECT_EQ(Ask([](TFrmAskMainFormClose &d) { d.BtnMinimize->click(); }), mfcMinimize);
    EXPECT_EQ(Ask([](TFrmAskMainFormClose &d) { d.BtnCancel->click(); }), mfcCancel);
    // Closing the window without choosing a button counts as cancelling.
    EXPECT_EQ(Ask([](TFrmAskMainFormClose &d) { d.close(); }), mfcCancel);
}

} // namespace
