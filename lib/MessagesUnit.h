// Messages and dictionaries.
//
// A sender builds a message (a type, a short and a full text) and transmits
// it to a TMessageHandlers list; each handler passes it on to its receiver,
// optionally under a mutex (KThreads2) that dies with the receiver, so a
// receiver destroyed on one thread drops out of lists other threads transmit
// to. A list is changed and walked under its own recursive lock; handlers
// run on the thread that transmits.
//
// Message texts may come from a dictionary of named templates with %name%
// parameters, loaded from ".ndc" files: Windows-1251 text, one template a
// line in call form, name(type,'short','full'), the texts as quoted literals
// (see ExpandStr in KStrings).
#pragma once

#include "KContnrs.h"
#include "KThreads2.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <typeinfo>

class QIODevice;

// Scoped: the message boxes of KDialogs have an TMessageType::mtError and TMessageType::mtWarning of
// their own.
enum class TMessageType { mtInfo = 0, mtError = 1, mtWarning = 2 };

// A set of message types.
class TMessageTypes {
public:
    constexpr TMessageTypes() = default;
    constexpr TMessageTypes(std::initializer_list<TMessageType> types)
    {
        for (const TMessageType type : types)
            FBits |= 1u << static_cast<unsigned>(type);
    }
    static constexpr TMessageTypes All()
    {
        return {TMessageType::mtInfo, TMessageType::mtError, TMessageType::mtWarning};
    }
    constexpr bool Contains(TMessageType type) const { return FBits & (1u << static_cast<unsigned>(type)); }
    constexpr bool operator==(const TMessageTypes &) const = default;

private:
    unsigned FBits = 0;
};

// The demangled name of a class, as messages report it.
QString ClassNameOf(const std::type_info &type);
// The class name of an exception.
QString ExceptionClassName(const std::exception &error);
// Its message (the library's messages are UTF-8).
QString ExceptionText(const std::exception &error);

class TMessageHandlers;

// A message in transit.
class TMessageData {
public:
    explicit TMessageData(TMessageType type = TMessageType::mtInfo) : FMessageType(type) { }
    virtual ~TMessageData() = default;
    TMessageData(const TMessageData &) = delete;
    TMessageData &operator=(const TMessageData &) = delete;

    TMessageType MessageType() const { return FMessageType; }
    void SetMessageType(TMessageType type) { FMessageType = type; }
    bool IsProcessed() const { return FProcessed; }
    void Processed() { FProcessed = true; }
    // A breaked message goes to no further handler.
    bool IsBreaked() const { return FBreaked; }
    void Breaked() { FBreaked = true; }

    // Transmits message to handlers (when given); the message is gone after.
    static void TransmitAndFree(std::unique_ptr<TMessageData> message, TMessageHandlers *handlers);

private:
    TMessageType FMessageType;
    bool FProcessed = false;
    bool FBreaked = false;
};

class TSimpleMessage : public TMessageData {
public:
    TSimpleMessage(TMessageType type, const QString &shortText, const QString &fullText);

    const QString &Full() const { return FFull; }
    const QString &Short() const { return FShort; }
    void SetFull(const QString &text) { FFull = text; }
    void SetShort(const QString &text) { FShort = text; }

    // Puts value in place of every %name% of the full text, letter case
    // ignored; when there is none, appends a line name=value. An empty full
    // text first takes the short text.
    void SetParam(const QString &name, const QString &value);

private:
    QString FFull;
    QString FShort;
};

using TMessageNotify =
    std::function<void(TMessageType type, const QString &shortText, const QString &fullText)>;
using TMessageTransmitNotify = std::function<void(TMessageData &message)>;

// One subscription.
class TMessageHandler {
public:
    TMessageHandler(const void *owner, TMessageNotify onMessage);
    TMessageHandler(const void *owner, TMessageTransmitNotify onTransmit, TMutex *mutex);

    const void *Owner() const { return FOwner; }
    TMessageTypes Types() const { return FTypes; }
    void SetTypes(TMessageTypes types) { FTypes = types; }
    TMutex *Mutex() const { return FMutex.Get(); }

    // Delivers message to the receiver: under the handler's mutex (at most
    // 500 ms of waiting, a dead one refuses), when its type is accepted;
    // on transmit gets every message, on message the simple ones.
    void Process(TMessageData &message);

    static constexpr std::uint32_t MutexTimeout = 500;

private:
    friend class TMessageHandlers;

    const void *FOwner;
    TMessageNotify FOnMessage;
    TMessageTransmitNotify FOnTransmit;
    TMessageTypes FTypes = TMessageTypes::All();
    TMutexRef FMutex;
    bool FRemoved = false;
};

// Handlers in subscription order, owned, with a mutex of their own that dies
// with the list.
class TMessageHandlers {
public:
    TMessageHandlers();
    // Marks the list's mutex dead (waiting for a transmission in progress on
    // another thread), then destroys the handlers.
    ~TMessageHandlers();
    TMessageHandlers(const TMessageHandlers &) = delete;
    TMessageHandlers &operator=(const TMessageHandlers &) = delete;

    // None is added (result none) without owner or method.
    TMessageHandler *Add(const void *owner, TMessageNotify onMessage);
    TMessageHandler *Add(const void *owner, TMessageTransmitNotify onTransmit, TMutex *mutex = nullptr);
    // Forwards every message to other until other is destroyed.
    TMessageHandler *Add(TMessageHandlers *other);
    // Destroys every handler of owner.
    void Remove(const void *owner);

    // Delivers message to each handler in order until it is breaked, then
    // destroys the handlers whose mutex has died. Never fails.
    void Transmit(TMessageData &message);

    void DoMessage(TMessageType type, const QString &shortText, const QString &fullText);
    void DoMessage(TMessageType type, const QString &text);
    // An error: short text text; full text text, context, " (", the
    // exception's class name, "): " and its message.
    void DoException(const QString &text, const std::exception &error, const QString &context = QString());
    // A message from the template key of the default dictionary; nothing for
    // an empty key.
    void DoDic(const QString &key);
    void DoDic(const QString &key, const std::exception &error);
    void DoDic(const QString &key, const QString &name, const QString &value);
    void DoDic(const QString &key, const QString &name, const QString &value, const std::exception &error);

    int Count() const;
    TMessageHandler *Items(int index) const;
    TMutex *Mutex() const { return FMutex.Get(); }

private:
    TMessageHandler *Append(std::unique_ptr<TMessageHandler> handler);
    void Prune();

    TMutexRef FMutex;
    TTypedObjectList<TMessageHandler> FHandlers;
    int FWalking = 0;
};

// One template.
struct TDictionaryItem {
    QString Name;
    QString Full;
    QString Short;
    TMessageType MessageType = TMessageType::mtInfo;
};

struct TMessageParam {
    QString Value;
    QString Name;
    // The last Apply replaced at least one occurrence.
    bool Applied = false;
};

class TMessageParams : public TTypedObjectList<TMessageParam> {
public:
    // Sets the first parameter called name (letter case counts), or appends one.
    void SetParam(const QString &name, const QString &value);
    // Its value, or the empty text.
    QString GetParam(const QString &name) const;
    // text with every %name% replaced by its value, parameter after parameter.
    QString Apply(const QString &text);
    // name=value (or value alone for an empty name) of the parameters that
    // were not applied (all of them with all), joined by CR LF.
    QString GetLines(bool all) const;
};

// A message being prepared from a template.
class TMessageTmp {
public:
    TMessageTmp(const QString &key, const TDictionaryItem *item) : FKey(key), FItem(item) { }

    const QString &Key() const { return FKey; }
    const TDictionaryItem *Item() const { return FItem; }
    TMessageParams &Params() { return FParams; }

    // The template's short text (the key without a template), parameters applied.
    QString GetShort();
    // Its full text (or short text), parameters applied, then the lines of
    // the parameters it did not use.
    QString GetFull();
    std::unique_ptr<TSimpleMessage> CreateSimpleMessage();

private:
    QString FKey;
    const TDictionaryItem *FItem;
    TMessageParams FParams;
};

class TDictionary : public TTypedObjectList<TDictionaryItem> {
public:
    using TTypedObjectList<TDictionaryItem>::Add;

    // The first template called key (letter case counts), or none.
    const TDictionaryItem *Find(const QString &key) const;
    std::unique_ptr<TMessageTmp> CreateMessageTmp(const QString &key) const;
    TDictionaryItem *Add(const QString &name, const QString &shortText, const QString &fullText,
                         TMessageType type);

    // Loading appends; it never clears the dictionary. Every "*.ndc" file of
    // dir, in name order, letter case of the extension ignored; a failing
    // file is skipped. False for an empty or missing dir.
    bool LoadFromDir(const QString &dir);
    // False for a missing file; otherwise whether every line parsed.
    bool LoadFromFile(const QString &fileName);
    bool LoadFromStream(QIODevice *stream);
    // Every line adds a template, also one that does not parse (partly
    // filled); true when all parsed.
    bool LoadFromStrings(const QStringList &lines);

    bool SaveToStrings(QStringList *lines) const;
    bool SaveToStream(QIODevice *stream) const;
    // Written atomically.
    bool SaveToFile(const QString &fileName) const;

    // A message from template key, with the parameter name=value (when
    // either is given) and Ex/ExText of error (when given), to handlers.
    void TransmitMessage(TMessageHandlers *handlers, const QString &key, const QString &name = QString(),
                         const QString &value = QString(), const std::exception *error = nullptr) const;

private:
    bool LoadFromBytes(const QByteArray &data);
    bool LoadLine(const QByteArray &line);
    QByteArrayList SaveLines() const;
};

// The process's dictionary, empty at first. Load it before other threads use it.
TDictionary *DefDictionary();
