/*
 * Checks how a change made in one handler travels to the handlers above it, and how updating,
 * registration and destruction affect that. The fixture registers a frame in a window and lets
 * both write their events as text into one list, so a test compares order and number of events at
 * once. The changed state is held as a flag: the first change raises events and repeats stay
 * silent until the flag is cleared by Restored or ResetChangedFlag.
 */
#include "ChangesHandlerUnit.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

// A window's handler with a frame's handler below it; records every event.
class ChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Watch(window, QStringLiteral("window"));
        Watch(*frame, QStringLiteral("frame"));
        window.RegItem(frame);
    }

    // Both parties are named in the text because a nested event reaches the handler where it arose
    // as well as its holder: "window.changedNested(frame)" reads as the window hearing of the
    // frame's change.
    void Watch(TChangesHandler &h, const QString &name)
    {
        h.setObjectName(name);
        h.SetOnChanged([this](TChangesHandler *self, QObject *object) {
            events << self->objectName() + QStringLiteral(".changed(") + object->objectName() + u')';
        });
        h.SetOnChangedNested([this](TChangesHandler *self, TChangesHandler *origin, QObject *) {
            events << self->objectName() + QStringLiteral(".changedNested(") + origin->objectName() + u')';
        });
        h.SetOnRestored(
            [this](TChangesHandler *self) { events << self->objectName() + QStringLiteral(".restored"); });
        h.SetOnRestoredNested([this](TChangesHandler *self, TChangesHandler *origin) {
            events << self->objectName() + QStringLiteral(".restoredNested(") + origin->objectName() + u')';
        });
    }

    // The callbacks write to this list, so it is declared above the handlers and outlives them.
    // The frame's initialiser takes the window's address, so the window must stand above it.
    QStringList events;
    QObject edit;
    TChangesHandler window;
    TChangesHandler *frame = new TChangesHandler(&window);
};

TEST_F(ChangesTest, FirstChangeAndRestoreRaiseOnceUpTheTree)
{
    edit.setObjectName(QStringLiteral("edit"));
    frame->Changed(&edit);
    frame->Changed(&edit);
    EXPECT_EQ(
        events,
        (QStringList {QStringLiteral("frame.changed(edit)"), QStringLiteral("frame.changedNested(frame)"),
                      QStringLiteral("window.changedNested(frame)")}));
    // With false the window answers for itself alone; with true it also counts the handlers below
    // it.
    EXPECT_FALSE(window.IsChanged(false));
    EXPECT_TRUE(window.IsChanged(true));

    events.clear();
    frame->Restored();
    frame->Restored();
    EXPECT_EQ(events,
              (QStringList {QStringLiteral("frame.restored"), QStringLiteral("frame.restoredNested(frame)"),
                            QStringLiteral("window.restoredNested(frame)")}));
    EXPECT_FALSE(window.IsChanged(true));

    events.clear();
    frame->Changed(&edit);
    // Resetting clears the flag without an event, so the next change counts as a first one again.
    // Two first changes of three events each make the 6 checked at the end.
    frame->ResetChangedFlag(false);
    EXPECT_FALSE(frame->IsChanged());
    frame->Changed(&edit);
    EXPECT_EQ(events.count(QStringLiteral("frame.changed(edit)")), 2);
    window.ResetChangedFlag(true);
    EXPECT_FALSE(window.IsChanged(true));
    EXPECT_EQ(events.size(), 6);
}

// The list ends with three events, those of the one change that got through; what was ignored
// during updating is not made up for later.
TEST_F(ChangesTest, UpdatingAboveSilencesEditsBelow)
{
    // Begin is called twice and End once, and the frame accepts changes again after that: the
    // calls are not counted.
    window.UpdatingBegin();
    window.UpdatingBegin();
    // With true the frame also looks at its holders, where the updating was begun; its own state
    // is still off.
    EXPECT_TRUE(frame->IsUpdating(true));
    EXPECT_FALSE(frame->IsUpdating(false));
    frame->Changed(&edit);
    EXPECT_FALSE(frame->IsChanged());
    window.UpdatingEnd();
    frame->Changed(&edit);
    EXPECT_TRUE(frame->IsChanged());
    frame->UpdatingBegin();
    frame->Restored();
    EXPECT_TRUE(frame->IsChanged());
    EXPECT_EQ(events.size(), 3);
}

TEST_F(ChangesTest, RegistrationAndDestruction)
{
    // SetUp has registered the frame already; a second time must not list it twice.
    window.RegItem(frame);
    EXPECT_EQ(window.Nested().Count(), 1);
    TChangesHandler other;
    // A handler has one holder at a time, so registering it elsewhere takes it out of the window.
    other.RegItem(frame);
    EXPECT_EQ(window.Nested().Count(), 0);
    EXPECT_EQ(frame->Holder(), &other);
    // The window no longer holds the frame, so this call must leave the new holder alone.
    window.UnregItem(frame);
    EXPECT_EQ(frame->Holder(), &other);
    other.UnregItem(frame);
    EXPECT_EQ(frame->Holder(), nullptr);

    window.RegItem(frame);
    {
        // Leaving this block destroys the changed handler, which takes it out of the frame's list,
        // and its change no longer counts for the window.
        TChangesHandler grandChild;
        frame->RegItem(&grandChild);
        grandChild.Changed(&edit);
        EXPECT_TRUE(window.IsChanged(true));
    }
    EXPECT_TRUE(frame->Nested().Count() == 0);
    EXPECT_FALSE(window.IsChanged(true));

    // A dying holder clears the link in what it held but does not delete it: other lives on the
    // stack and is still asked afterwards.
    auto *holder = new TChangesHandler;
    holder->RegItem(&other);
    delete holder;
    EXPECT_EQ(other.Holder(), nullptr);
}

} // namespace
