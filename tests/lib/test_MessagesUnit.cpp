/*
 * Follows a message from template to receiver. A TDictionary parses lines of the form
 * Name(type,'short','full'), a message made from an entry has its %Name% placeholders filled, and
 * TMessageHandlers passes messages to its receivers in the order they were added. A receiver added
 * together with its mutex is skipped while the mutex stays held too long, and drops out of the
 * list after it is destroyed. The last tests check this with a second thread, so their order of
 * signals and waits matters.
 */
#include "KStrings.h"
#include "MessagesUnit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Holds its own copies of the texts, so they can be checked after the delivery is over.
struct Received {
    TMessageType type;
    QString shortText;
    QString fullText;
};

// A receiver that records the simple messages it gets.
struct Receiver {
    std::vector<Received> got;
    // The callback captures this, so a Receiver must stay at its address, neither moved nor copied
    // away, for as long as a list may call it.
    TMessageNotify Notify()
    {
        return [this](TMessageType type, const QString &s, const QString &f) { got.push_back({type, s, f}); };
    }
};

// A receiver that may be destroyed while lists still name it.
class SharedReceiver : public TSharedObject {
public:
    // Raised on whichever thread transmits and read by the test, hence atomic.
    std::atomic<int> count {0};
};

std::string S(const QString &text)
{
    return text.toStdString();
}

// Between the quoted parts, #13#10 are decimal character codes for CR and LF; the parts and the
// codes join into one text.
const char *const SampleLine = "E1(error,'Cannot open %Name%','File %Name% not found'#13#10'Check the path')";

TEST(MessagesDictionary, ParsesTemplatesAndFillsParameters)
{
    TDictionary dictionary;
    ASSERT_TRUE(dictionary.LoadFromStrings({QString::fromLatin1(SampleLine)}));
    const TDictionaryItem *item = dictionary.Find(QStringLiteral("E1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->MessageType, TMessageType::mtError);
    // Names are looked up with their letter case.
    EXPECT_EQ(dictionary.Find(QStringLiteral("e1")), nullptr);

    // Parameters are gathered on the temporary message first; CreateSimpleMessage then builds the
    // final texts from them.
    auto tmp = dictionary.CreateMessageTmp(QStringLiteral("E1"));
    tmp->Params().SetParam(QStringLiteral("Name"), QStringLiteral("x"));
    tmp->Params().SetParam(QStringLiteral("Extra"), QStringLiteral("7"));
    auto message = tmp->CreateSimpleMessage();
    EXPECT_EQ(message->MessageType(), TMessageType::mtError);
    EXPECT_EQ(S(message->Short()), "Cannot open x");
    // The parameter the template lacks is listed at the end.
    EXPECT_EQ(S(message->Full()), "File x not found\r\nCheck the path\r\nExtra=7");

    // With no parameters set, the placeholders stay in the text as written.
    auto bare = dictionary.CreateMessageTmp(QStringLiteral("E1"))->CreateSimpleMessage();
    EXPECT_EQ(S(bare->Short()), "Cannot open %Name%");
    EXPECT_EQ(S(bare->Full()), "File %Name% not found\r\nCheck the path");

    // A key the dictionary lacks still gives a message, with the key as both texts, so the report
    // is not lost.
    auto unknown = dictionary.CreateMessageTmp(QStringLiteral("NoSuchKey"))->CreateSimpleMessage();
    EXPECT_EQ(unknown->MessageType(), TMessageType::mtInfo);
    EXPECT_EQ(S(unknown->Short()), "NoSuchKey");
    EXPECT_EQ(S(unknown->Full()), "NoSuchKey");
}

TEST(MessagesDictionary, LinesThatDoNotParse)
{
    // The type and the texts count only where parses is true; the loop skips them for the other
    // lines.
    struct Case {
        const char *line;
        bool parses;
        TMessageType type;
        const char *shortText;
        const char *fullText;
    };
    // Accepted: an empty text, a missing type (read as info), a type in any letter case, double
    // quotes, blanks before the name and text after the closing bracket. Refused: a blank before
    // the type, an unknown type, a single text, quotes that do not pair and a missing bracket.
    const Case cases[] = {
        {"W(warning,'only short',)", true, TMessageType::mtWarning, "only short", ""},
        {"  I.x_1 (,'a, b','c') tail", true, TMessageType::mtInfo, "a, b", "c"},
        {"N(INFO,'a',\"it's\")", true, TMessageType::mtInfo, "a", "it's"},
        {"B( error,'a','b')", false, TMessageType::mtInfo, "", ""}, // a blank before the type word
        {"T(fatal,'a','b')", false, TMessageType::mtInfo, "", ""},
        {"F(info,'a')", false, TMessageType::mtInfo, "", ""},
        {"Q(info,'open,'b')", false, TMessageType::mtInfo, "", ""},
        {"X(info,'a','b'", false, TMessageType::mtInfo, "", ""},
    };
    for (const Case &c : cases) {
        // A new dictionary for each line, so the count of one below belongs to that line alone.
        TDictionary dictionary;
        EXPECT_EQ(dictionary.LoadFromStrings({QString::fromLatin1(c.line)}), c.parses) << c.line;
        ASSERT_EQ(dictionary.Count(), 1) << c.line; // a failing line still adds its item
        if (!c.parses)
            continue;
        EXPECT_EQ(dictionary.Items(0)->MessageType, c.type) << c.line;
        EXPECT_EQ(S(dictionary.Items(0)->Short), c.shortText) << c.line;
        EXPECT_EQ(S(dictionary.Items(0)->Full), c.fullText) << c.line;
    }
}

TEST(MessagesDictionary, RoundTripsThroughNdcFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDictionary source;
    // The texts hold the signs the format itself uses, such as quotes, brackets, commas, # and a
    // line break, so saving has to escape them for loading to give them back.
    source.Add(QStringLiteral("Open"), QStringLiteral("Файл «%Name%» не открыт"),
               QStringLiteral("Нет файла\r\n'%Name%', \"проверьте\" путь"), TMessageType::mtError);
    source.Add(QStringLiteral("Done"), QStringLiteral("Готово"), QString(), TMessageType::mtInfo);
    source.Add(QStringLiteral("Warn"), QString(), QStringLiteral("(скобки) и запятые, #"),
               TMessageType::mtWarning);
    ASSERT_TRUE(source.SaveToFile(dir.filePath(QStringLiteral("a.ndc"))));
    QStringList lines;
    ASSERT_TRUE(source.SaveToStrings(&lines));
    // An empty text is written as nothing at all, not as a pair of quotes.
    EXPECT_EQ(S(lines[1]), "Done(info,'Готово',)");

    // Another file with an upper-case extension, a lone-LF line end and no
    // final line break; a file of another kind is not read.
    QFile upper(dir.filePath(QStringLiteral("b.NDC")));
    ASSERT_TRUE(upper.open(QIODevice::WriteOnly));
    upper.write("Late(info,'late',)\nOpen(info,'second','second')");
    upper.close();
    QFile other(dir.filePath(QStringLiteral("c.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("Other(info,'x','y')\r\n");
    other.close();
    // A directory whose name ends like a dictionary file must not be taken for one.
    QDir(dir.path()).mkdir(QStringLiteral("d.ndc"));

    TDictionary loaded;
    ASSERT_TRUE(loaded.LoadFromDir(dir.path()));
    // Three items from a.ndc and two from b.NDC. Both entries named Open are kept; a repeated name
    // does not replace the first.
    ASSERT_EQ(loaded.Count(), 5); // no empty item from the final line break
    // Comparing by index relies on a.ndc being read before b.NDC.
    for (int i = 0; i < source.Count(); ++i) {
        EXPECT_EQ(loaded.Items(i)->Name, source.Items(i)->Name);
        EXPECT_EQ(S(loaded.Items(i)->Short), S(source.Items(i)->Short));
        EXPECT_EQ(S(loaded.Items(i)->Full), S(source.Items(i)->Full));
        EXPECT_EQ(loaded.Items(i)->MessageType, source.Items(i)->MessageType);
    }
    EXPECT_EQ(S(loaded.Find(QStringLiteral("Open"))->Short), S(source.Items(0)->Short)); // the earliest wins

    EXPECT_FALSE(loaded.LoadFromDir(QString()));
    EXPECT_FALSE(loaded.LoadFromDir(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(loaded.LoadFromFile(dir.filePath(QStringLiteral("missing.ndc"))));
    EXPECT_FALSE(loaded.SaveToFile(QString()));
}

TEST(MessagesSimpleMessage, SetParamLooksForThePlaceholder)
{
    struct Case {
        const char *shortText;
        const char *fullText;
        const char *result;
    };
    // In the last case the full text is empty, so the short text is taken as its beginning before
    // the parameter is listed.
    const Case cases[] = {
        {"s", "Run %TASK% now", "Run A\\B now"}, // letter case ignored
        {"s", "The task failed", "The task failed\r\nTask=A\\B"}, // a plain word is no placeholder
        {"only short", "", "only short\r\nTask=A\\B"},
    };
    for (const Case &c : cases) {
        TSimpleMessage message(TMessageType::mtInfo, QString::fromLatin1(c.shortText),
                               QString::fromLatin1(c.fullText));
        // The backslash in the value has to come through unchanged.
        message.SetParam(QStringLiteral("Task"), QStringLiteral("A\\B"));
        EXPECT_EQ(S(message.Full()), c.result) << c.fullText;
    }
}

TEST(MessagesHandlers, DeliveryTypesBreakAndRemoval)
{
    TMessageHandlers handlers;
    Receiver all;
    Receiver errors;
    Receiver late;
    int owner = 0;
    // A null owner or an empty callback is refused with null, and nothing is added to the list.
    EXPECT_EQ(handlers.Add(nullptr, all.Notify()), nullptr);
    EXPECT_EQ(handlers.Add(&owner, TMessageNotify()), nullptr);
    handlers.Add(&all, all.Notify());
    // The filter lets only errors through: this receiver misses the warning and gets the exception
    // report.
    handlers.Add(&errors, errors.Notify())->SetTypes({TMessageType::mtError});
    handlers.Add(
        &owner,
        [&](TMessageData &message) {
            // Stops the delivery to receivers further down the list; those before this one already
            // have the message.
            if (message.MessageType() == TMessageType::mtWarning)
                message.Breaked();
            handlers.Remove(&owner); // the receiver leaves while it is called
        },
        nullptr);
    handlers.Add(&late, late.Notify());

    handlers.DoMessage(TMessageType::mtWarning, QStringLiteral("w"));
    EXPECT_EQ(all.got.size(), 1u);
    EXPECT_TRUE(late.got.empty()); // breaked before it
    // Four were added and one removed itself during the call.
    EXPECT_EQ(handlers.Count(), 3);
    handlers.DoException(QStringLiteral("Failed"), std::runtime_error("disk full"),
                         QStringLiteral(" at start"));
    ASSERT_EQ(errors.got.size(), 1u);
    EXPECT_EQ(S(errors.got[0].shortText), "Failed");
    // The full text is built from the message, the extra text, the exception's type and its
    // what().
    EXPECT_EQ(S(errors.got[0].fullText), "Failed at start (std::runtime_error): disk full");
    EXPECT_EQ(late.got.size(), 1u);

    // The default dictionary is shared, so the key has a prefix of its own to keep clear of other
    // entries.
    DefDictionary()->Add(QStringLiteral("MsgTest.Saved"), QStringLiteral("Saved %File%"), QString(),
                         TMessageType::mtWarning);
    handlers.DoDic(QStringLiteral("MsgTest.Saved"), QStringLiteral("File"), QStringLiteral("a.txt"),
                   std::logic_error("x"));
    ASSERT_EQ(all.got.size(), 3u);
    EXPECT_EQ(all.got[2].type, TMessageType::mtWarning);
    EXPECT_EQ(S(all.got[2].shortText), "Saved a.txt");
    // The template's full text is empty, so it starts from the short one; the exception's two
    // parameters have no placeholder and are listed after it.
    EXPECT_EQ(S(all.got[2].fullText), "Saved a.txt\r\nEx=std::logic_error\r\nExText=x");
    // An empty key sends nothing, so the count below stays at three.
    handlers.DoDic(QString());
    EXPECT_EQ(all.got.size(), 3u);
}

TEST(MessagesHandlers, BusyAndDeadReceiversAndForwarding)
{
    TMessageHandlers handlers;
    Receiver other;
    TSharedPtr<SharedReceiver> busy = MakeShared<SharedReceiver>();
    // Captured by reference, so the list holds no share of the receiver. A copy of the pointer
    // would keep it alive past the reset below.
    handlers.Add(
        busy.get(), [&busy](TMessageData &) { ++busy->count; }, busy->Mutex());
    handlers.Add(&other, other.Notify());

    // A receiver that holds its mutex longer than 500 ms misses the message.
    std::promise<void> holding;
    auto holder = std::async(std::launch::async, [&] {
        const TMutexUse use(busy->Mutex());
        // The signal is given only after the mutex is taken; otherwise the message could be sent
        // while the receiver is still free.
        holding.set_value();
        std::this_thread::sleep_for(700ms);
    });
    holding.get_future().wait();
    handlers.DoMessage(TMessageType::mtInfo, QStringLiteral("while busy"));
    // Waits until the mutex is released, or the next message could be missed as well.
    holder.wait();
    EXPECT_EQ(busy->count, 0);
    EXPECT_EQ(other.got.size(), 1u);
    handlers.DoMessage(TMessageType::mtInfo, QStringLiteral("free"));
    // One, not two: the message missed while busy is not delivered later.
    EXPECT_EQ(busy->count, 1);

    // A destroyed receiver drops out at the next transmission.
    busy.reset();
    handlers.DoMessage(TMessageType::mtInfo, QStringLiteral("gone"));
    // Only the plain receiver is left.
    EXPECT_EQ(handlers.Count(), 1);

    // Forwarding stops, and the forwarder goes, once the target list is gone.
    Receiver parentReceiver;
    // Held by pointer, so that the target list can be destroyed while the forwarding list lives
    // on.
    auto parent = std::make_unique<TMessageHandlers>();
    parent->Add(&parentReceiver, parentReceiver.Notify());
    handlers.Add(parent.get());
    handlers.DoMessage(TMessageType::mtInfo, QStringLiteral("up"));
    EXPECT_EQ(parentReceiver.got.size(), 1u);
    parent.reset();
    handlers.DoMessage(TMessageType::mtInfo, QStringLiteral("nobody above"));
    EXPECT_EQ(handlers.Count(), 1);
}

// Receivers are added, removed and destroyed on this thread while another transmits without pause,
// so the list changes in the middle of deliveries.
TEST(MessagesHandlers, PrunedWhileAnotherThreadTransmits)
{
    TMessageHandlers handlers;
    std::atomic<bool> stop {false};
    std::atomic<int> transmitted {0};
    auto sender = std::async(std::launch::async, [&] {
        while (!stop) {
            handlers.DoMessage(TMessageType::mtInfo, QStringLiteral("tick"));
            ++transmitted;
        }
    });
    for (int round = 0; round < 200; ++round) {
        TSharedPtr<SharedReceiver> receivers[4];
        for (auto &receiver : receivers) {
            receiver = MakeShared<SharedReceiver>();
            // A plain pointer on purpose: a shared one in the callback would keep the receiver
            // alive and it would never drop out.
            SharedReceiver *const r = receiver.get();
            handlers.Add(
                r, [r](TMessageData &) { ++r->count; }, r->Mutex());
        }
        // Odd rounds also remove one receiver by hand, so Remove competes with a transmission in
        // progress.
        if (round % 2)
            handlers.Remove(receivers[0].get());
    } // the receivers die here, while the sender goes on
    // The transmission under way at this moment may already have passed the last dead receivers.
    // The one after it starts when they are gone, so two must finish before the list is checked.
    const int seen = transmitted;
    while (transmitted < seen + 2)
        std::this_thread::yield();
    // Has to be set before waiting, since the sender loops until it sees it.
    stop = true;
    sender.wait();
    // Of the 200 * 4 = 800 receivers added, none may be left.
    EXPECT_EQ(handlers.Count(), 0);
}

} // namespace
