// What the tests of the catalogue tree widgets share: the sample catalogue
// on the database module, and the shown nodes written as text.
#pragma once

#include "TestPrinters.h" // readable texts in failure messages

#include <DmPartsBaseUnit.h>
#include <EnvPartsTreeUnit.h>
#include <FbTestDatabase.h>
#include <KDialogs.h>
#include <PartsTreeNodes.h>
#include <PartsTreePanel.h>
#include <PartsTreeView.h>

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

// The nodes below node as "tag(children) tag ...", children only where the
// node has some; a "+" after a tag marks a node that the widget shows
// expanded.
inline QString Outline(const TPartsTreePanel &panel, const TPartsTreeNode &node)
{
    QStringList parts;
    for (int row = 0; row < node.ChildCount(); ++row) {
        const TPartsTreeNode &child = *node.Child(row);
        QString part = QString::number(child.Tag);
        if (panel.Tree()->isExpanded(panel.Nodes().IndexOf(&child)))
            part += u'+';
        if (child.ChildCount() > 0)
            part += QString(u'(' + Outline(panel, child) + u')');
        parts << part;
    }
    return parts.join(u' ');
}

inline QString Outline(const TPartsTreePanel &panel)
{
    return Outline(panel, panel.Nodes().Top());
}

// A level button's click, until its expansion (read on the tree's worker)
// is in the tree.
inline void ClickLevel(const TPartsTreePanel &panel, int level)
{
    panel.BtnLevel(level)->click();
    EXPECT_TRUE(QTest::qWaitFor([&panel] { return !panel.Expanding(); }, 10000));
}

// The sample catalogue, connected through the database module; any message
// box that a test does not answer itself fails the test.
class TPartsTreeDatabaseTest : public ::testing::Test {
protected:
    TPartsTreeDatabaseTest()
    {
        Db.LoadSample();
        DmPartsBase()->Connect(QString(), Db.Path(), QStringLiteral("SYSDBA"), QString());
    }

    ~TPartsTreeDatabaseTest() override { DmPartsBase()->Disconnect(); }

    // A change made meanwhile by someone else, seen by the next reading.
    void Change(const QString &sql)
    {
        Db.Exec(sql);
        if (DmPartsBase()->TrRead().Active())
            DmPartsBase()->TrRead().Commit();
    }

    static TPartsTreeNode &NodeOf(const TPartsTreePanel &panel, int tag)
    {
        TPartsTreeNode *node = panel.Nodes().FindTag(tag);
        if (!node)
            throw std::runtime_error("no node with that tag");
        return *node;
    }

    static QModelIndex IndexOf(const TPartsTreePanel &panel, int tag)
    {
        return panel.Nodes().IndexOf(&NodeOf(panel, tag));
    }

    // A double click: the mouse events it delivers to the widget (press,
    // release, double click, release).
    static void DoubleClick(QWidget *target, const QPointF &pos)
    {
        const QPointF global = target->mapToGlobal(pos);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, pos, global, Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
        }
    }

    static void DoubleClick(const TPartsTreePanel &panel, int tag)
    {
        DoubleClick(panel.Tree()->viewport(), panel.Tree()->visualRect(IndexOf(panel, tag)).center());
    }

    TFbTestDatabase Db;
    TDialogAnswererScope Unexpected {[](const DialogRequest &request) -> int {
        ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
        return mrCancel;
    }};
};
