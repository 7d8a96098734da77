/*
 * Checks how a list of objects is written to a Qt stream and read back. A small list class
 * supplies the two hooks the wrapper asks for: one makes an element together with the operation
 * that loads it, the other returns the operation that saves the element at an index. Two helpers
 * run a list through an in-memory buffer, so the tests can compare exact bytes and feed in damaged
 * ones. The element type counts its living instances, which shows whether a failed load or a
 * destroyed list leaves an element behind.
 */
#include "StreamObjects.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// An element that counts the living instances of its class.
struct TNote {
    TNote() { ++Alive; }
    explicit TNote(QByteArray text) : Text(std::move(text)) { ++Alive; }
    ~TNote() { --Alive; }
    // Copying is forbidden, so the two constructors that add to Alive and the destructor that
    // subtracts always balance.
    TNote(const TNote &) = delete;
    TNote &operator=(const TNote &) = delete;

    static inline int Alive = 0;
    QByteArray Text;
};

class TNotes : public TStreamObjectListWrapper<TNote> {
public:
    bool CanMake = true;
    // Index whose saver is left empty; -1 matches no element, so by default each one can be saved.
    int WithoutSaver = -1;

protected:
    bool MakeElementForLoading(QIODevice *, std::unique_ptr<TNote> &element,
                               TStreamOperation &loader) override
    {
        if (!CanMake)
            return false;
        element = std::make_unique<TNote>();
        // The operation holds the raw pointer. Handing the unique_ptr on does not move the note
        // itself, so the pointer stays good as long as the note lives.
        loader = [note = element.get()](QIODevice *stream) { return StreamLoadString(stream, note->Text); };
        return true;
    }

    TStreamOperation ElementSaver(int index) override
    {
        if (index == WithoutSaver)
            return {};
        return [note = Items(index)](QIODevice *stream) { return StreamSaveString(stream, note->Text); };
    }
};

QByteArray Saved(TNotes &notes, bool *ok = nullptr)
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    const bool saved = notes.SaveToStream(&stream);
    if (ok)
        *ok = saved;
    return stream.data();
}

bool Load(TNotes &notes, const QByteArray &bytes)
{
    // QBuffer takes a pointer to a non-const array, hence the local copy.
    QByteArray data = bytes;
    QBuffer stream(&data);
    stream.open(QIODevice::ReadOnly);
    return notes.LoadFromStream(&stream);
}

// Count 2, then length 2 with "hi" (68 69), then length 0 with no bytes. Numbers take four bytes,
// lowest byte first.
const QByteArray TwoNotes = QByteArray::fromHex("02000000"
                                                "02000000"
                                                "6869"
                                                "00000000");

TEST(StreamObjects, EmptyListIsFourZeroBytes)
{
    TNotes notes;
    bool ok = false;
    EXPECT_EQ(Saved(notes, &ok), QByteArray(4, '\0'));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Load(notes, QByteArray(4, '\0')));
    EXPECT_EQ(notes.Count(), 0);
}

TEST(StreamObjects, ElementsInListOrderAndLoadingAppends)
{
    TNotes notes;
    notes.AddNew("hi");
    notes.AddNew("");
    EXPECT_EQ(Saved(notes), TwoNotes);

    TNotes loaded;
    // An element already in the list keeps index 0, so the two loaded ones land at 1 and 2.
    loaded.AddNew("kept");
    EXPECT_TRUE(Load(loaded, TwoNotes));
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.Items(0)->Text, "kept");
    EXPECT_EQ(loaded.Items(1)->Text, "hi");
    EXPECT_EQ(loaded.Items(2)->Text, "");
}

TEST(StreamObjects, FailuresStopAndKeepWhatWasLoaded)
{
    {
        TNotes notes;
        // Three promised: one good element, then a string cut short.
        EXPECT_FALSE(Load(notes,
                          QByteArray::fromHex("03000000"
                                              "01000000"
                                              "41"
                                              "05000000"
                                              "4142")));
        ASSERT_EQ(notes.Count(), 1);
        EXPECT_EQ(notes.Items(0)->Text, "A");
        EXPECT_EQ(TNote::Alive, 1); // the element that failed is gone

        notes.CanMake = false;
        EXPECT_FALSE(Load(notes, TwoNotes));
        EXPECT_EQ(notes.Count(), 1);
        // CanMake is still false here, so no element could be made whatever count is read.
        EXPECT_FALSE(Load(notes, QByteArray::fromHex("FFFFFFFF")));
        // Two bytes cannot fill the four-byte count.
        EXPECT_FALSE(Load(notes, QByteArray::fromHex("0100")));

        notes.AddNew("B");
        // Index 1 is "B": the save meets an empty operation after "A" and has to report failure.
        notes.WithoutSaver = 1;
        bool ok = true;
        Saved(notes, &ok);
        EXPECT_FALSE(ok);

        notes.WithoutSaver = -1;
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        EXPECT_FALSE(notes.SaveToStream(&readOnly));
    }
    // Checked outside the inner block, after the list has been destroyed with its elements.
    EXPECT_EQ(TNote::Alive, 0);
}

} // namespace
