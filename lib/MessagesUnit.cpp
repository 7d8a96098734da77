/*
 * Delivers messages to subscribed receivers and builds message texts from a dictionary of
 * templates. A message enters through Transmit, which walks the handlers under the list's lock;
 * each handler then takes its own mutex, checks the type and calls its receiver. The dictionary
 * calls look up a template by key, fill in the parameters, make a simple message of the result and
 * send it the same way. Loading and saving a dictionary share one line format and one table of
 * type words.
 */
#include "MessagesUnit.h"

#include "GuiEdge.h"
#include "KStrings.h"

#include <cxxabi.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdlib>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

QString Placeholder(const QString &name)
{
    return QLatin1Char('%') + name + QLatin1Char('%');
}

// The order must follow the values of TMessageType: LoadLine turns a word's position into a type
// and SaveLines uses the type as index, so "warning" at position 2 is mtWarning.
const char *const TypeWords[] = {"info", "error", "warning"};

} // namespace

QString ExceptionClassName(const std::exception &error)
{
    return ClassNameOf(typeid(error));
}

QString ClassNameOf(const std::type_info &type)
{
    const char *const mangled = type.name();
    int status = 0;
    // The demangled name is allocated with malloc, hence the free below, which also accepts the
    // null of a failed call. In that case the mangled name is reported.
    char *const name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && name ? name : mangled);
    std::free(name);
    return result;
}

QString ExceptionText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// Messages --------------------------------------------------------------------

void TMessageData::TransmitAndFree(std::unique_ptr<TMessageData> message, TMessageHandlers *handlers)
{
    // Receivers get a reference that is valid only during this call; they must copy what they want
    // to keep.
    if (message && handlers)
        handlers->Transmit(*message);
}

TSimpleMessage::TSimpleMessage(TMessageType type, const QString &shortText, const QString &fullText)
    : TMessageData(type), FFull(fullText), FShort(shortText)
{
}

void TSimpleMessage::SetParam(const QString &name, const QString &value)
{
    if (FFull.isEmpty())
        FFull = FShort;
    const QString placeholder = Placeholder(name);
    // With name "file" and value "a.txt", "Open %File%" becomes "Open a.txt", while "Open" gets a
    // second line "file=a.txt".
    if (FFull.contains(placeholder, Qt::CaseInsensitive))
        FFull.replace(placeholder, value, Qt::CaseInsensitive);
    else
        FFull += LineBreak + name + QLatin1Char('=') + value;
}

// Handlers --------------------------------------------------------------------

TMessageHandler::TMessageHandler(const void *owner, TMessageNotify onMessage)
    : FOwner(owner), FOnMessage(std::move(onMessage))
{
}

TMessageHandler::TMessageHandler(const void *owner, TMessageTransmitNotify onTransmit, TMutex *mutex)
    : FOwner(owner), FOnTransmit(std::move(onTransmit)), FMutex(mutex)
{
}

void TMessageHandler::Process(TMessageData &message)
{
    const TMutexUse use(FMutex.Get(), MutexTimeout, true);
    // A handler without a mutex goes on unlocked. With one that is dead or stays busy past the
    // timeout, the message is dropped for this receiver and not tried again.
    if (FMutex && !use)
        return;
    if (!FTypes.Contains(message.MessageType()))
        return;
    if (FOnTransmit) {
        FOnTransmit(message);
    } else if (FOnMessage) {
        // A receiver of the three-value form is passed over when the message is of another class,
        // since there are no texts to hand it.
        if (const auto *simple = dynamic_cast<const TSimpleMessage *>(&message))
            FOnMessage(simple->MessageType(), simple->Short(), simple->Full());
    }
}

TMessageHandlers::TMessageHandlers() : FMutex(new TMutex) { }

TMessageHandlers::~TMessageHandlers()
{
    // This runs before the members are destroyed, so lists that forward to this one find the mutex
    // dead before the handlers go.
    FMutex->Die();
}

TMessageHandler *TMessageHandlers::Append(std::unique_ptr<TMessageHandler> handler)
{
    const TMutexUse use(FMutex.Get(), TMutex::Infinite, false);
    return FHandlers.Add(std::move(handler));
}

TMessageHandler *TMessageHandlers::Add(const void *owner, TMessageNotify onMessage)
{
    if (!owner || !onMessage)
        return nullptr;
    return Append(std::make_unique<TMessageHandler>(owner, std::move(onMessage)));
}

TMessageHandler *TMessageHandlers::Add(const void *owner, TMessageTransmitNotify onTransmit, TMutex *mutex)
{
    if (!owner || !onTransmit)
        return nullptr;
    return Append(std::make_unique<TMessageHandler>(owner, std::move(onTransmit), mutex));
}

TMessageHandler *TMessageHandlers::Add(TMessageHandlers *other)
{
    if (!other)
        return nullptr;
    // The other list serves as owner, so Remove(other) ends the forwarding. Its mutex guards the
    // captured raw pointer: once the list has died, Process refuses before the lambda can use it.
    return Add(
        other, [other](TMessageData &message) { other->Transmit(message); }, other->Mutex());
}

void TMessageHandlers::Remove(const void *owner)
{
    const TMutexUse use(FMutex.Get(), TMutex::Infinite, false);
    // Walking backwards keeps the indexes still to be visited valid when an entry is deleted.
    for (int i = FHandlers.Count() - 1; i >= 0; --i) {
        TMessageHandler *const handler = FHandlers.Items(i);
        if (handler->FOwner != owner)
            continue;
        // A handler removed by a receiver while the list delivers to it
        // goes when the delivery is over.
        if (FWalking > 0)
            handler->FRemoved = true;
        else
            FHandlers.Delete(i);
    }
}

void TMessageHandlers::Transmit(TMessageData &message)
{
    const TMutexUse use(FMutex.Get());
    if (!use)
        return;
    // A receiver may transmit through this list again, as the lock is recursive. FWalking counts
    // these nested walks, and while it is above zero no handler may be deleted, or the outer loops
    // would lose their place.
    ++FWalking;
    // The count is taken once, so a handler added by a receiver during the walk gets its first
    // message from the next transmission.
    const int count = FHandlers.Count();
    for (int i = 0; i < count && !message.IsBreaked(); ++i) {
        TMessageHandler *const handler = FHandlers.Items(i);
        if (handler->FRemoved)
            continue;
        try {
            handler->Process(message);
        } catch (...) {
            // One handler's failure keeps the message from none of the others.
            LogCurrentError("message handler failed:");
        }
    }
    // Only the outermost walk prunes; a nested one brings the counter from 2 to 1 and leaves the
    // list alone.
    if (--FWalking == 0)
        Prune();
}

void TMessageHandlers::Prune()
{
    for (int i = FHandlers.Count() - 1; i >= 0; --i) {
        const TMessageHandler *const handler = FHandlers.Items(i);
        // A handler goes for one of two reasons: Remove marked it during a walk, or its receiver's
        // mutex has died. One without a mutex leaves only through Remove.
        if (handler->FRemoved || (handler->FMutex && handler->FMutex->IsDead()))
            FHandlers.Delete(i);
    }
}

int TMessageHandlers::Count() const
{
    const TMutexUse use(FMutex.Get(), TMutex::Infinite, false);
    return FHandlers.Count();
}

TMessageHandler *TMessageHandlers::Items(int index) const
{
    // The lock covers only the lookup. The pointer stays valid until the handler is removed or
    // pruned, which may happen on another thread.
    const TMutexUse use(FMutex.Get(), TMutex::Infinite, false);
    return FHandlers.Items(index);
}

void TMessageHandlers::DoMessage(TMessageType type, const QString &shortText, const QString &fullText)
{
    TSimpleMessage message(type, shortText, fullText);
    Transmit(message);
}

void TMessageHandlers::DoMessage(TMessageType type, const QString &text)
{
    DoMessage(type, text, text);
}

void TMessageHandlers::DoException(const QString &text, const std::exception &error, const QString &context)
{
    // No space is put between text and context, so context brings its own: "Load failed", " a.txt"
    // and a std::runtime_error saying "no data" give "Load failed a.txt (std::runtime_error): no
    // data".
    DoMessage(TMessageType::mtError, text,
              text + context + QStringLiteral(" (") + ExceptionClassName(error) + QStringLiteral("): ")
                  + ExceptionText(error));
}

void TMessageHandlers::DoDic(const QString &key)
{
    DefDictionary()->TransmitMessage(this, key);
}

void TMessageHandlers::DoDic(const QString &key, const std::exception &error)
{
    DefDictionary()->TransmitMessage(this, key, QString(), QString(), &error);
}

void TMessageHandlers::DoDic(const QString &key, const QString &name, const QString &value)
{
    DefDictionary()->TransmitMessage(this, key, name, value);
}

void TMessageHandlers::DoDic(const QString &key, const QString &name, const QString &value,
                             const std::exception &error)
{
    DefDictionary()->TransmitMessage(this, key, name, value, &error);
}

// Parameters and templates ----------------------------------------------------

void TMessageParams::SetParam(const QString &name, const QString &value)
{
    // Setting an existing parameter keeps its place in the list, and with it the order in which
    // Apply replaces.
    if (TMessageParam *param = FindIf([&name](const TMessageParam *p) { return p->Name == name; })) {
        param->Value = value;
        return;
    }
    AddNew(TMessageParam {value, name, false});
}

QString TMessageParams::GetParam(const QString &name) const
{
    const TMessageParam *param = FindIf([&name](const TMessageParam *p) { return p->Name == name; });
    return param ? param->Value : QString();
}

QString TMessageParams::Apply(const QString &text)
{
    QString result = text;
    // Values put in by one parameter are searched for the next ones. With A="%B%" set before
    // B="1", "%A%" becomes "1"; set the other way round, it ends as "%B%". Each call sets the
    // Applied flags anew.
    for (TMessageParam *param : *this) {
        const QString placeholder = Placeholder(param->Name);
        param->Applied = result.contains(placeholder);
        if (param->Applied)
            result.replace(placeholder, param->Value);
    }
    return result;
}

QString TMessageParams::GetLines(bool all) const
{
    QStringList lines;
    for (const TMessageParam *param : *this) {
        if (all || !param->Applied)
            lines.append(param->Name.isEmpty() ? param->Value
                                               : param->Name + QLatin1Char('=') + param->Value);
    }
    return lines.join(LineBreak);
}

QString TMessageTmp::GetShort()
{
    return FParams.Apply(FItem ? FItem->Short : FKey);
}

QString TMessageTmp::GetFull()
{
    QString text = FKey;
    if (FItem)
        text = FItem->Full.isEmpty() ? FItem->Short : FItem->Full;
    // Apply must come before GetLines, which reads the flags it sets; otherwise the flags of the
    // short text would decide. "Open %File%" with File=a.txt and Code=5 gives "Open a.txt" and a
    // second line "Code=5". A parameter used only in the short text is listed here too.
    text = FParams.Apply(text);
    const QString lines = FParams.GetLines(false);
    if (!lines.isEmpty())
        text += LineBreak + lines;
    return text;
}

std::unique_ptr<TSimpleMessage> TMessageTmp::CreateSimpleMessage()
{
    const QString shortText = GetShort();
    return std::make_unique<TSimpleMessage>(FItem ? FItem->MessageType : TMessageType::mtInfo, shortText,
                                            GetFull());
}

// Dictionary ------------------------------------------------------------------

const TDictionaryItem *TDictionary::Find(const QString &key) const
{
    // For a key that occurs twice the earlier entry wins, so a file loaded later does not override
    // a template.
    return FindIf([&key](const TDictionaryItem *item) { return item->Name == key; });
}

std::unique_ptr<TMessageTmp> TDictionary::CreateMessageTmp(const QString &key) const
{
    // The prepared message points at the dictionary's own item, which must therefore outlive it.
    // An unknown key gives a null item, and the key itself then serves as text.
    return std::make_unique<TMessageTmp>(key, Find(key));
}

TDictionaryItem *TDictionary::Add(const QString &name, const QString &shortText, const QString &fullText,
                                  TMessageType type)
{
    // The item declares Full before Short, the reverse of the parameters here, so the order in the
    // braces matters.
    return AddNew(TDictionaryItem {name, fullText, shortText, type});
}

void TDictionary::TransmitMessage(TMessageHandlers *handlers, const QString &key, const QString &name,
                                  const QString &value, const std::exception *error) const
{
    if (key.isEmpty())
        return;
    const std::unique_ptr<TMessageTmp> tmp = CreateMessageTmp(key);
    // A value without a name is still added; unless it is applied, it shows up as a line of its
    // own in the full text.
    if (!name.isEmpty() || !value.isEmpty())
        tmp->Params().SetParam(name, value);
    if (error) {
        // These go in after the caller's parameter and would overwrite one of the same name. A
        // template may place them as %Ex% and %ExText%; otherwise they end up as lines below the
        // full text.
        tmp->Params().SetParam(QStringLiteral("Ex"), ExceptionClassName(*error));
        tmp->Params().SetParam(QStringLiteral("ExText"), ExceptionText(*error));
    }
    TMessageData::TransmitAndFree(tmp->CreateSimpleMessage(), handlers);
}

bool TDictionary::LoadLine(const QByteArray &line)
{
    // The item joins the list before anything is parsed, so each early return below leaves it
    // there with what was read so far. The line err(error,'Failed','') gives name err, type
    // mtError, short text "Failed" and an empty full text, for which GetFull uses the short one.
    TDictionaryItem *const item = AddNew();
    QByteArray name;
    QByteArray args;
    const bool call = ExtractFuncArgs(line, name, args);
    item->Name = FromWin1251(name);
    if (!call)
        return false;
    QByteArrayList parts;
    ExtractArgs(args, parts);
    // Arguments beyond the third are ignored.
    if (parts.size() < 3)
        return false;
    // An empty type word keeps the item's default, mtInfo; an unknown word fails the line before
    // its texts are read.
    if (!parts[0].isEmpty()) {
        const QByteArray word = parts[0].toLower();
        const auto found = std::find_if(std::begin(TypeWords), std::end(TypeWords),
                                        [&word](const char *w) { return word == w; });
        if (found == std::end(TypeWords))
            return false;
        item->MessageType = static_cast<TMessageType>(found - std::begin(TypeWords));
    }
    const auto readText = [](const QByteArray &part, QString &text) {
        if (part.isEmpty())
            return true;
        QByteArray bytes;
        if (!ExtractStr(part, bytes))
            return false;
        text = FromWin1251(bytes);
        return true;
    };
    return readText(parts[1], item->Short) && readText(parts[2], item->Full);
}

bool TDictionary::LoadFromStrings(const QStringList &lines)
{
    bool all = true;
    // LoadLine stands before && so that it runs for each line; the other way round, the first bad
    // line would keep the rest from being loaded.
    for (const QString &line : lines)
        all = LoadLine(ToWin1251(line)) && all;
    return all;
}

bool TDictionary::LoadFromBytes(const QByteArray &data)
{
    bool all = true;
    for (const QByteArray &line : SplitLines(data))
        all = LoadLine(line) && all;
    return all;
}

bool TDictionary::LoadFromStream(QIODevice *stream)
{
    return stream && LoadFromBytes(stream->readAll());
}

bool TDictionary::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromStream(&file);
}

bool TDictionary::LoadFromDir(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    const QDir folder(dir);
    if (!folder.exists())
        return false;
    // Name order decides which template Find sees first when two files define the same key. Hidden
    // files are included, unreadable ones left out.
    const QStringList names =
        folder.entryList({QStringLiteral("*.ndc")}, QDir::Files | QDir::Hidden | QDir::Readable, QDir::Name);
    for (const QString &name : names)
        LoadFromFile(folder.filePath(name));
    return true;
}

QByteArrayList TDictionary::SaveLines() const
{
    QByteArrayList lines;
    for (const TDictionaryItem *item : *this) {
        // The arguments follow the order LoadLine expects: type, short, full. The name is written
        // without quoting.
        lines.append(ToWin1251(item->Name) + '(' + TypeWords[static_cast<int>(item->MessageType)] + ','
                     + ExpandStr(ToWin1251(item->Short)) + ',' + ExpandStr(ToWin1251(item->Full)) + ')');
    }
    return lines;
}

bool TDictionary::SaveToStrings(QStringList *lines) const
{
    if (!lines)
        return false;
    // The lines are added behind those already in the list, which is not cleared.
    for (const QByteArray &line : SaveLines())
        lines->append(FromWin1251(line));
    return true;
}

bool TDictionary::SaveToStream(QIODevice *stream) const
{
    if (!stream)
        return false;
    for (const QByteArray &line : SaveLines()) {
        const QByteArray bytes = line + "\r\n";
        if (stream->write(bytes) != bytes.size())
            return false;
    }
    return true;
}

bool TDictionary::SaveToFile(const QString &fileName) const
{
    if (fileName.isEmpty())
        return false;
    QSaveFile file(fileName);
    // QSaveFile replaces the target only in commit. When writing fails, commit is skipped and the
    // existing file stays as it was.
    return file.open(QIODevice::WriteOnly) && SaveToStream(&file) && file.commit();
}

TDictionary *DefDictionary()
{
    // A local static is built once, even when several threads make the first call; this does not
    // guard the dictionary's contents.
    static const std::unique_ptr<TDictionary> dictionary = std::make_unique<TDictionary>();
    return dictionary.get();
}
