/*
 * Runs SQL text through Firebird's client interfaces and hands out its rows. SetSQL maps statement
 * positions to parameter values, Prepare has the statement described, and Exec fills the input
 * message and then opens a cursor or runs the statement once. Fetch moves one row at a time from
 * the read-ahead buffer into outBuffer, which Decode and TextBytes read. Preparing, executing,
 * fetching, closing and BLOB work go through FbCall with the owning database. TFbParam and
 * TFbQuery are thin fronts over the shared Impl.
 */
#include "FbQuery.h"

#include "FbCallThread.h"
#include "FbClient.h"
#include "FbDatabase.h"
#include "FbImpl.h"
#include "FbRef.h"
#include "FbText.h"
#include "FbTransaction.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstring>

using FbClient::TStatus;

namespace {

// BLOB segments are at most 64 KiB - 1.
constexpr unsigned SegmentSize = 0xFFFF;
// Rows one call fetches ahead at most, and their bytes.
constexpr size_t MaxRowsAhead = 256;
constexpr size_t MaxBytesAhead = 1 << 20;

bool IsTextType(unsigned type)
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

TFbFieldKind KindOf(unsigned type, int subType, int scale)
{
    // Types arrive without their nullable bit, which Prepare clears. A negative scale marks a
    // NUMERIC or DECIMAL stored as an integer, so it is read as Float.
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
        return scale < 0 ? TFbFieldKind::Float : TFbFieldKind::Integer;
    case SQL_INT64:
        return scale < 0 ? TFbFieldKind::Float : TFbFieldKind::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return TFbFieldKind::Float;
    case SQL_TEXT:
    case SQL_VARYING:
        return TFbFieldKind::Text;
    case SQL_TYPE_DATE:
        return TFbFieldKind::Date;
    case SQL_TYPE_TIME:
        return TFbFieldKind::Time;
    case SQL_TIMESTAMP:
        return TFbFieldKind::Timestamp;
    case SQL_BLOB:
        // BLOB subtype 1 is text.
        return subType == 1 ? TFbFieldKind::TextBlob : TFbFieldKind::Blob;
    case SQL_BOOLEAN:
        return TFbFieldKind::Boolean;
    // A type without a case of its own is called Blob here, yet Decode raises when such a value is
    // read, SQL_NULL excepted.
    default:
        return TFbFieldKind::Blob;
    }
}

template<typename T> T Read(const std::byte *at)
{
    // Copies the bytes rather than casting the pointer: the message is a plain byte buffer, with
    // no typed object at that place.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template<typename T> void Write(std::byte *at, const T &value)
{
    std::memcpy(at, &value, sizeof value);
}

double Scaled(qint64 value, int scale)
{
    // The scale is the negated count of decimals: 12345 with scale -2 is divided by ten twice and
    // gives 123.45.
    double result = double(value);
    for (int i = scale; i < 0; ++i)
        result /= 10.0;
    return result;
}

ISC_TIME EncodeTime(const QTime &time)
{
    // Firebird counts fractions of a second in ten-thousandths, so 123 ms is passed as 1230.
    return FbClient::Util()->encodeTime(unsigned(time.hour()), unsigned(time.minute()),
                                        unsigned(time.second()), unsigned(time.msec()) * 10);
}

ISC_DATE EncodeDate(const QDate &date)
{
    return FbClient::Util()->encodeDate(unsigned(date.year()), unsigned(date.month()), unsigned(date.day()));
}

QDate DecodeDate(ISC_DATE value)
{
    unsigned year = 0, month = 0, day = 0;
    FbClient::Util()->decodeDate(value, &year, &month, &day);
    return QDate(int(year), int(month), int(day));
}

QTime DecodeTime(ISC_TIME value)
{
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    FbClient::Util()->decodeTime(value, &hours, &minutes, &seconds, &fractions);
    // Digits finer than a millisecond are cut: a fraction of 1239 becomes 123 ms.
    return QTime(int(hours), int(minutes), int(seconds), int(fractions / 10));
}

ISC_QUAD WriteBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction,
                   const QByteArray &bytes)
{
    // createBlob fills this in. The id is what the input message carries in place of the contents.
    ISC_QUAD id {};
    TStatus status;
    TFbRef<Firebird::IBlob> blob =
        FbChecked(status, attachment->createBlob(&status, transaction, &id, 0, nullptr));
    {
        // A blob left half written is cancelled.
        auto cancel = qScopeGuard([&blob] {
            TStatus cancelled;
            blob->cancel(&cancelled);
            blob.EndedBy(cancelled);
        });
        // 70000 bytes go as segments of 65535 and 4465. An empty value writes no segment and still
        // makes an empty BLOB, not NULL.
        for (qsizetype at = 0; at < bytes.size(); at += SegmentSize) {
            const unsigned length = unsigned(std::min<qsizetype>(SegmentSize, bytes.size() - at));
            blob->putSegment(&status, length, bytes.constData() + at);
            status.Check();
        }
        // From here on close ends the BLOB, so the guard must no longer cancel it.
        cancel.dismiss();
    }
    blob->close(&status);
    // Told of the outcome before Check can raise, so the reference is settled either way.
    blob.EndedBy(status);
    status.Check();
    return id;
}

QByteArray ReadBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, ISC_QUAD id)
{
    TStatus status;
    TFbRef<Firebird::IBlob> blob =
        FbChecked(status, attachment->openBlob(&status, transaction, &id, 0, nullptr));
    QByteArray bytes;
    char chunk[SegmentSize];
    for (;;) {
        unsigned length = 0;
        const int result = blob->getSegment(&status, sizeof chunk, chunk, &length);
        // RESULT_SEGMENT means that the chunk was too small for the segment and the rest follows,
        // so it counts as data like RESULT_OK. The end and an error both leave the loop; the Check
        // after it raises only for the error.
        if (result == Firebird::IStatus::RESULT_OK || result == Firebird::IStatus::RESULT_SEGMENT) {
            bytes.append(chunk, length);
            continue;
        }
        break;
    }
    status.Check();
    // A blob that fails to close was read all the same.
    blob->close(&status);
    blob.EndedBy(status);
    return bytes;
}

using TSlot = TFbQuery::Impl::Slot;

// A value sent as text: a string, bytes, or what converts to no number,
// date or time. Its bytes go to text.
bool SentAsText(const QVariant &value)
{
    // Strings and bytes are tested first because QVariant reports them as convertible to qint64.
    // Dates and times are not, so they are named one by one; a bool is, and therefore does not go
    // as text.
    const int typeId = value.typeId();
    return typeId == QMetaType::QString || typeId == QMetaType::QByteArray
        || !(value.canConvert<qint64>() || typeId == QMetaType::QDate || typeId == QMetaType::QTime
             || typeId == QMetaType::QDateTime);
}

// A text value goes as VARYING in the column's character set when the
// column is text, else as Windows-1251 text (bytes: as octets) the server
// converts.
TSlot TextSlot(const QVariant &value, const TSlot &described, QByteArray &text)
{
    const bool bytes = value.typeId() == QMetaType::QByteArray;
    // An output for WriteValue, so that the value is encoded only once.
    text = bytes ? value.toByteArray() : FbEncodeText(value.toString());
    const bool intoText = IsTextType(described.type);
    const unsigned charset =
        intoText ? described.charset : (bytes ? FbClient::CharsetOctets : FbClient::CharsetWin1251);
    // Room for the column's full length keeps the slot equal from run to run: "abc" and "abcdef"
    // for a column of 20 bytes both get length 20, and the message is not rebuilt. A longer text
    // widens the slot, and an empty text for a non-text column still gets length 1.
    const unsigned room = intoText ? described.length : 0;
    return {SQL_VARYING, 0, std::max<unsigned>({unsigned(text.size()), room, 1u}), 0, charset};
}

// A number, date or time goes in a type of its own the server converts.
TSlot ScalarSlot(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return {SQL_DOUBLE, 0, sizeof(double), 0, 0};
    case QMetaType::QDate:
        return {SQL_TYPE_DATE, 0, sizeof(ISC_DATE), 0, 0};
    case QMetaType::QTime:
        return {SQL_TYPE_TIME, 0, sizeof(ISC_TIME), 0, 0};
    case QMetaType::QDateTime:
        return {SQL_TIMESTAMP, 0, sizeof(ISC_TIMESTAMP), 0, 0};
    default:
        // Integers of whatever size go as 64 bits, and so does a bool bound to a column that is
        // not boolean.
        return {SQL_INT64, 0, sizeof(ISC_INT64), 0, 0};
    }
}

// The layout of one input position for its value: NULL and booleans as
// the server describes them, a BLOB column as a new BLOB's id, then text or
// a scalar.
TSlot InputSlot(const QVariant &value, const TSlot &described, QByteArray &text)
{
    // NULL has no type to choose by, and a boolean column takes its value through toBool, so both
    // keep the described layout.
    if (!value.isValid() || described.type == SQL_BOOLEAN)
        return described;
    // Must come before the text test, or a string for a BLOB column would be sent as VARYING.
    if (described.type == SQL_BLOB)
        return {SQL_BLOB, described.subType, sizeof(ISC_QUAD), 0, described.charset};
    if (SentAsText(value))
        return TextSlot(value, described, text);
    return ScalarSlot(value);
}

// The bytes a BLOB parameter's value becomes.
QByteArray BlobBytes(const QVariant &value)
{
    // Bytes are stored untouched; other values become Windows-1251 text, so the number 5 is stored
    // as the character 5.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : FbEncodeText(value.toString());
}

// Writes a value other than a BLOB into its place of the input message.
void WriteValue(std::byte *data, unsigned type, const QVariant &value, const QByteArray &text)
{
    // The type is the one InputSlot chose. Described types without a case here come only with
    // NULL, which BuildInput skips, so the default is the 64-bit integer slot.
    switch (type) {
    case SQL_BOOLEAN:
        Write<FB_BOOLEAN>(data, value.toBool() ? FB_TRUE : FB_FALSE);
        break;
    case SQL_VARYING:
        // A VARYING value is a 16-bit byte count followed by the bytes, without a terminator.
        Write<ISC_USHORT>(data, ISC_USHORT(text.size()));
        std::memcpy(data + sizeof(ISC_USHORT), text.constData(), size_t(text.size()));
        break;
    case SQL_DOUBLE:
        Write<double>(data, value.toDouble());
        break;
    case SQL_TYPE_DATE:
        Write(data, EncodeDate(value.toDate()));
        break;
    case SQL_TYPE_TIME:
        Write(data, EncodeTime(value.toTime()));
        break;
    case SQL_TIMESTAMP: {
        const QDateTime when = value.toDateTime();
        // Date and time are taken as the QDateTime shows them in its own time zone; no zone is
        // sent.
        Write(data, ISC_TIMESTAMP {EncodeDate(when.date()), EncodeTime(when.time())});
        break;
    }
    default:
        Write<ISC_INT64>(data, value.toLongLong());
        break;
    }
}

} // namespace

// --- Impl ---

TFbQuery::Impl::Impl(TFbDatabase &database, TFbTransaction &transaction)
    : database(&database), transaction(&transaction)
{
    // Registered by raw pointer so that the database can unprepare the query when it disconnects;
    // the destructor has to take it out again.
    database.GetImpl().queries.push_back(this);
}

TFbQuery::Impl::~Impl()
{
    // Without a database there is no list to leave and no attachment on which to free the
    // statement.
    if (!database)
        return;
    // Done while the database is still known, since FbCall is given the owner.
    Unprepare();
    auto &list = database->GetImpl().queries;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TFbQuery::Impl::SetSQL(const QString &text)
{
    // Columns, buffers and cursor belong to the old text, so they go before it is replaced.
    Unprepare();
    sql = text;
    parsed = FbParseNamedParams(text);
    paramNames.clear();
    positionParam.clear();
    for (const QString &name : parsed.names) {
        // Spellings that differ only in case share one value: the names a, b, A give the
        // parameters a and b and the positions 0, 1, 0. A position without a name gets a value of
        // its own.
        const int existing = name.isEmpty() ? -1 : ParamIndex(name);
        if (existing >= 0) {
            positionParam.push_back(existing);
        } else {
            positionParam.push_back(int(paramNames.size()));
            paramNames.append(name);
        }
    }
    // Values set for the earlier text are dropped; a parameter that is not set again is sent as
    // NULL.
    paramValues.assign(paramNames.size(), QVariant());
}

int TFbQuery::Impl::ParamIndex(const QString &name) const
{
    // Parameters without a name are passed over, so an empty name finds nothing; they are reached
    // by index.
    for (qsizetype i = 0; i < paramNames.size(); ++i)
        if (!paramNames.at(i).isEmpty() && paramNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TFbQuery::Impl::Prepare()
{
    // The statement is kept from run to run, so a repeated Exec does not prepare again.
    if (statement)
        return;
    if (!database)
        FbClient::ThrowClientError(QStringLiteral("The query's database no longer exists."));
    if (sql.trimmed().isEmpty())
        FbClient::ThrowClientError(QStringLiteral("The query has no SQL text."));
    Firebird::IAttachment *attachment = database->GetImpl().Attachment();
    // Handle starts the transaction when it is not active, so preparing alone can start one.
    Firebird::ITransaction *handle = transaction->GetImpl().Handle();
    const QByteArray text = FbEncodeText(parsed.sql);
    TStatus status;
    statement =
        FbChecked(status, FbCall(Owner(), [&] {
                      // The flag brings the metadata along with the prepare, for the getters
                      // below.
                      return attachment->prepare(&status, handle, 0, text.constData(), FbClient::SqlDialect,
                                                 Firebird::IStatement::PREPARE_PREFETCH_METADATA);
                  }));
    // A failure must not leave a half-described statement: with statement set, the next Prepare
    // would return at once and the columns would stay incomplete.
    try {
        statementType = statement->getType(&status);
        status.Check();
        inDescribed = FbChecked(status, statement->getInputMetadata(&status));
        outMeta = FbChecked(status, statement->getOutputMetadata(&status));
        const unsigned inCount = inDescribed->getCount(&status);
        status.Check();
        // BuildInput pairs the text's positions with the server's by index, so the counts have to
        // agree.
        if (inCount != positionParam.size())
            FbClient::ThrowClientError(QStringLiteral("The statement has %1 parameters, the text names %2.")
                                           .arg(inCount)
                                           .arg(positionParam.size()));
        const unsigned count = outMeta->getCount(&status);
        status.Check();
        for (unsigned i = 0; i < count; ++i) {
            Column column;
            const char *alias = outMeta->getAlias(&status, i);
            const char *field = outMeta->getField(&status, i);
            column.name = FbDecodeText(alias && *alias ? alias : field);
            // The lowest bit of an SQL type only says that the value may be NULL; without it the
            // type compares with the SQL_ constants.
            column.type = outMeta->getType(&status, i) & ~1u;
            const int subType = outMeta->getSubType(&status, i);
            column.scale = outMeta->getScale(&status, i);
            column.length = outMeta->getLength(&status, i);
            column.charset = outMeta->getCharSet(&status, i);
            column.offset = outMeta->getOffset(&status, i);
            column.nullOffset = outMeta->getNullOffset(&status, i);
            status.Check();
            column.kind = KindOf(column.type, subType, column.scale);
            // Of several columns with the same name the first is found by name; the others are
            // reached by index.
            if (!columnIndex.contains(column.name))
                columnIndex.insert(column.name, int(columns.size()));
            columns.push_back(column);
        }
        // Exactly one row long; FetchAhead and Fetch use this size as the distance between rows.
        outBuffer.assign(outMeta->getMessageLength(&status), std::byte {0});
        status.Check();
        blobCache.assign(columns.size(), std::nullopt);
    } catch (...) {
        Unprepare();
        throw;
    }
}

void TFbQuery::Impl::Unprepare()
{
    // The cursor runs on the statement, so it is closed before the statement is freed.
    CloseCursor();
    inDescribed.Reset();
    inMeta.Reset();
    outMeta.Reset();
    inSlots.clear();
    inBuffer.clear();
    outBuffer.clear();
    columns.clear();
    columnIndex.clear();
    blobCache.clear();
    if (statement) {
        TStatus status;
        // The status is not checked: this also runs in the destructor and in Prepare's catch
        // block, where a second error would end the program or hide the first.
        FbCall(Owner(), [&] { statement->free(&status); });
        statement.EndedBy(status);
        statement.Reset();
    }
    rowsAffected = 0;
}

void TFbQuery::Impl::CloseCursor()
{
    if (cursor) {
        TStatus status;
        FbCall(Owner(), [&] { cursor->close(&status); });
        cursor.EndedBy(status);
        cursor.Reset();
    }
    // Needed without a cursor too: the row of an EXECUTE PROCEDURE has none to close but must stop
    // being current.
    ResetRow();
}

void TFbQuery::Impl::ResetRow()
{
    rowValid = false;
    eof = true;
    // Empties the entries but keeps one for each column, as Decode indexes into them.
    std::fill(blobCache.begin(), blobCache.end(), std::nullopt);
    aheadRows = aheadAt = rowsRead = 0;
    aheadEnd = false;
    aheadError.reset();
}

size_t TFbQuery::Impl::NextBatch() const
{
    const TFbDatabase::Impl *owner = Owner();
    if (!owner || !FbCallThread::Wanted(*owner))
        return 1;
    // Rows of 8 KiB allow 128 at a time under the byte limit, small rows the full 256; a row
    // larger than the limit is still fetched singly.
    const size_t room = std::max<size_t>(1, MaxBytesAhead / std::max<size_t>(1, outBuffer.size()));
    // Exec leaves rowsRead at 1, so the batches of a cursor read onward are 1, 2, 4, 8 and so on
    // up to the limit.
    return std::clamp<size_t>(rowsRead, 1, std::min(MaxRowsAhead, room));
}

void TFbQuery::Impl::FetchAhead(Firebird::IResultSet *from, size_t rows)
{
    const size_t length = outBuffer.size();
    // Only grows, so later batches reuse the memory. Unread rows would be overwritten, hence Fetch
    // calls this once all are used up.
    ahead.resize(std::max(ahead.size(), rows * length));
    aheadRows = aheadAt = 0;
    TStatus status;
    while (aheadRows < rows) {
        const int result = from->fetchNext(&status, ahead.data() + aheadRows * length);
        // Stored, not raised: the rows fetched before the error are handed out first, and Fetch
        // raises it after them.
        if (status.Failed()) {
            aheadError = status.ToError();
            aheadEnd = true;
            return;
        }
        if (result != Firebird::IStatus::RESULT_OK) {
            aheadEnd = true;
            return;
        }
        ++aheadRows;
    }
}

void TFbQuery::Impl::BuildInput(Firebird::IAttachment *attachment, Firebird::ITransaction *handle)
{
    const size_t count = positionParam.size();
    std::vector<Slot> slots(count);
    std::vector<QByteArray> texts(count);
    // All layouts are chosen before a value is written, because one changed slot can move the
    // offsets of the others.
    for (size_t p = 0; p < count; ++p)
        slots[p] = InputSlot(ParamValue(p), DescribedSlot(unsigned(p)), texts[p]);
    // NULL and then 5 for an INTEGER column changes the slot from SQL_LONG to SQL_INT64 and
    // rebuilds the message; 5 and then 6 does not.
    if (!inMeta || slots != inSlots)
        RebuildInputMessage(slots);
    TStatus status;
    for (size_t p = 0; p < count; ++p) {
        const QVariant &value = ParamValue(p);
        std::byte *data = inBuffer.data() + inMeta->getOffset(&status, unsigned(p));
        std::byte *null = inBuffer.data() + inMeta->getNullOffset(&status, unsigned(p));
        status.Check();
        // The buffer is reused between runs, so the indicator is written in both cases: -1 for
        // NULL, 0 for a value.
        Write<ISC_SHORT>(null, value.isValid() ? 0 : -1);
        if (!value.isValid())
            continue;
        // Each run writes a new BLOB, and a name used at two BLOB positions writes two; the
        // message holds only the ids.
        if (slots[p].type == SQL_BLOB)
            Write(data, FbCall(Owner(), [&] { return WriteBlob(attachment, handle, BlobBytes(value)); }));
        else
            WriteValue(data, slots[p].type, value, texts[p]);
    }
}

TFbQuery::Impl::Slot TFbQuery::Impl::DescribedSlot(unsigned position) const
{
    TStatus status;
    Slot described;
    described.type = inDescribed->getType(&status, position) & ~1u;
    described.subType = inDescribed->getSubType(&status, position);
    described.length = inDescribed->getLength(&status, position);
    described.scale = inDescribed->getScale(&status, position);
    described.charset = inDescribed->getCharSet(&status, position);
    status.Check();
    return described;
}

void TFbQuery::Impl::RebuildInputMessage(const std::vector<Slot> &slots)
{
    // Dropped first, so that after a failure below BuildInput finds no layout and builds it again.
    inMeta.Reset();
    TStatus status;
    const TFbRef<Firebird::IMetadataBuilder> builder = FbChecked(status, inDescribed->getBuilder(&status));
    for (unsigned p = 0; p < unsigned(slots.size()); ++p) {
        const Slot &slot = slots[p];
        // The nullable bit is set for every position, so NULL can be sent whatever the column
        // allows; the server decides on it.
        builder->setType(&status, p, slot.type | 1u);
        builder->setSubType(&status, p, slot.subType);
        builder->setLength(&status, p, slot.length);
        builder->setScale(&status, p, slot.scale);
        if (IsTextType(slot.type) || slot.type == SQL_BLOB)
            builder->setCharSet(&status, p, slot.charset);
        status.Check();
    }
    inMeta = FbChecked(status, builder->getMetadata(&status));
    inSlots = slots;
    inBuffer.assign(inMeta->getMessageLength(&status), std::byte {0});
    status.Check();
}

void TFbQuery::Impl::Exec()
{
    Prepare();
    // Must precede the new run: the old cursor belongs to the same statement, and its rows ahead
    // must not mix with the new ones.
    CloseCursor();
    Firebird::IAttachment *attachment = database->GetImpl().Attachment();
    // Asked for on each run, as the transaction may have ended since Prepare; Handle then starts
    // it again.
    Firebird::ITransaction *handle = transaction->GetImpl().Handle();
    if (!positionParam.empty())
        BuildInput(attachment, handle);
    Firebird::IMessageMetadata *in = positionParam.empty() ? nullptr : inMeta.Get();
    void *inData = positionParam.empty() ? nullptr : inBuffer.data();
    TStatus status;
    rowsAffected = 0;
    // SELECT ... FOR UPDATE has a statement type of its own but is read through a cursor as well.
    const bool select =
        statementType == isc_info_sql_stmt_select || statementType == isc_info_sql_stmt_select_for_upd;
    if (select) {
        // The first row comes with the cursor.
        cursor = FbChecked(status, FbCall(Owner(), [&] {
                               // Opening and first fetch share one FbCall, so a crossing to the
                               // call thread serves both. FetchAhead gets the raw pointer because
                               // cursor is not set until the call returns.
                               Firebird::IResultSet *opened =
                                   statement->openCursor(&status, handle, in, inData, outMeta.Get(), 0);
                               if (opened)
                                   FetchAhead(opened, 1);
                               return opened;
                           }));
        eof = false;
        // Makes the first row current, or sets eof for an empty result. An error of the first
        // fetch is raised here, with the cursor closed.
        Fetch();
        return;
    }
    FbCall(Owner(), [&] {
        // A row the statement returns lands straight in outBuffer, where Decode looks for it.
        statement->execute(&status, handle, in, inData, columns.empty() ? nullptr : outMeta.Get(),
                           columns.empty() ? nullptr : outBuffer.data());
    });
    status.Check();
    rowsAffected = int(FbCall(Owner(), [&] { return statement->getAffectedRecords(&status); }));
    // A failure to count is not raised, since the statement itself has already run.
    status.Clear();
    // EXECUTE PROCEDURE and INSERT ... RETURNING give one row.
    rowValid = !columns.empty();
    eof = columns.empty();
}

bool TFbQuery::Impl::Fetch()
{
    // The cache is kept by column, so a BLOB of the row before would otherwise be returned for the
    // new one.
    std::fill(blobCache.begin(), blobCache.end(), std::nullopt);
    if (!cursor) {
        rowValid = false;
        eof = true;
        return false;
    }
    // The cursor is asked only when the rows ahead are used up and no end was seen; further calls
    // after the last row stay local.
    if (aheadAt == aheadRows && !aheadEnd) {
        const size_t rows = NextBatch();
        FbCall(Owner(), [&] { FetchAhead(cursor.Get(), rows); });
    }
    if (aheadAt < aheadRows) {
        // Decode and TextBytes read only outBuffer, so the row is copied there. This overwrites
        // what an earlier TextBytes view points at.
        std::memcpy(outBuffer.data(), ahead.data() + aheadAt * outBuffer.size(), outBuffer.size());
        ++aheadAt;
        ++rowsRead;
        rowValid = true;
        eof = false;
        return true;
    }
    if (aheadError) {
        // Copied before CloseCursor, which clears aheadError.
        const EFbError error = *aheadError;
        CloseCursor();
        throw error;
    }
    // The cursor stays open after the last row until it is closed, so Open() still returns true
    // here.
    rowValid = false;
    eof = true;
    return false;
}

QByteArrayView TFbQuery::Impl::TextBytes(int index) const
{
    if (!rowValid)
        FbClient::ThrowClientError(QStringLiteral("The query has no current row."));
    const Column &column = columns[size_t(index)];
    if (Read<ISC_SHORT>(outBuffer.data() + column.nullOffset) != 0)
        return QByteArrayView();
    const char *data = reinterpret_cast<const char *>(outBuffer.data() + column.offset);
    // The view starts behind the 16-bit count, so an empty VARCHAR has a data pointer too.
    if (column.type == SQL_VARYING)
        return QByteArrayView(data + sizeof(ISC_USHORT), Read<ISC_USHORT>(outBuffer.data() + column.offset));
    qsizetype length = column.length;
    // CHAR values come padded: "AB" in a CHAR(5) has length 5 and is cut to 2. In an OCTETS column
    // a trailing 0x20 may be data and stays.
    if (column.charset != FbClient::CharsetOctets)
        while (length > 0 && data[length - 1] == ' ')
            --length;
    // An empty CHAR value still is a value: point at its buffer.
    return QByteArrayView(data, length);
}

QVariant TFbQuery::Impl::Decode(int index) const
{
    // Before the first row and after the last, outBuffer may hold old bytes, so they must not be
    // decoded.
    if (!rowValid)
        FbClient::ThrowClientError(QStringLiteral("The query has no current row."));
    const Column &column = columns[size_t(index)];
    const std::byte *null = outBuffer.data() + column.nullOffset;
    if (Read<ISC_SHORT>(null) != 0)
        return QVariant();
    const std::byte *data = outBuffer.data() + column.offset;
    switch (column.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        return TextBytes(index).toByteArray();
    case SQL_SHORT:
        return column.scale < 0 ? QVariant(Scaled(Read<ISC_SHORT>(data), column.scale))
                                : QVariant(qint64(Read<ISC_SHORT>(data)));
    case SQL_LONG:
        return column.scale < 0 ? QVariant(Scaled(Read<ISC_LONG>(data), column.scale))
                                : QVariant(qint64(Read<ISC_LONG>(data)));
    case SQL_INT64:
        return column.scale < 0 ? QVariant(Scaled(Read<ISC_INT64>(data), column.scale))
                                : QVariant(qint64(Read<ISC_INT64>(data)));
    case SQL_FLOAT:
        return double(Read<float>(data));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Read<double>(data);
    case SQL_TYPE_DATE:
        return DecodeDate(Read<ISC_DATE>(data));
    case SQL_TYPE_TIME:
        return DecodeTime(Read<ISC_TIME>(data));
    case SQL_TIMESTAMP: {
        const auto stamp = Read<ISC_TIMESTAMP>(data);
        // The stamp carries no zone; this constructor takes it as local time.
        return QDateTime(DecodeDate(stamp.timestamp_date), DecodeTime(stamp.timestamp_time));
    }
    case SQL_BOOLEAN:
        return Read<FB_BOOLEAN>(data) != FB_FALSE;
    case SQL_BLOB: {
        std::optional<QByteArray> &cached = blobCache[size_t(index)];
        // Read on first use and kept while the row is current, so that IsNull followed by AsBytes
        // reads the BLOB once.
        if (!cached)
            cached = FbCall(Owner(), [&] {
                return ReadBlob(database->GetImpl().Attachment(), transaction->GetImpl().Handle(),
                                Read<ISC_QUAD>(data));
            });
        return *cached;
    }
    case SQL_NULL:
        return QVariant();
    default:
        FbClient::ThrowClientError(
            QStringLiteral("The column %1 has a type this layer does not read.").arg(column.name));
    }
}

// --- TFbParam ---

void TFbParam::SetNull()
{
    SetValue(QVariant());
}
void TFbParam::SetInteger(int value)
{
    // Widened so that SetInteger and SetInt64 lead to the same slot and reuse the message.
    SetValue(QVariant(qint64(value)));
}
void TFbParam::SetInt64(qint64 value)
{
    SetValue(QVariant(value));
}
void TFbParam::SetDouble(double value)
{
    SetValue(QVariant(value));
}
void TFbParam::SetString(const QString &value)
{
    // A null QString still makes a valid QVariant, so it is sent as an empty text; SetNull sends
    // NULL.
    SetValue(QVariant(value));
}
void TFbParam::SetDate(const QDate &value)
{
    // An invalid date is sent as NULL, the counterpart of AsDate, which reads NULL as an invalid
    // date.
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}
void TFbParam::SetDateTime(const QDateTime &value)
{
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}
void TFbParam::SetBytes(const QByteArray &value)
{
    SetValue(QVariant(value));
}

void TFbParam::SetValue(const QVariant &value)
{
    // Only stored here: the value is converted at the next Exec, and a cursor already open is not
    // affected.
    m_query->m_impl->paramValues[size_t(m_index)] = value;
}

// --- TFbQuery ---

TFbQuery::TFbQuery(TFbDatabase &database, TFbTransaction &transaction, const QString &sql)
    : m_impl(std::make_unique<Impl>(database, transaction))
{
    // Only parses the text; the server first sees it at Prepare or Exec.
    m_impl->SetSQL(sql);
}

TFbQuery::~TFbQuery() = default;

TFbDatabase &TFbQuery::Database() const
{
    if (!m_impl->database)
        FbClient::ThrowClientError(QStringLiteral("The query's database no longer exists."));
    return *m_impl->database;
}

TFbTransaction &TFbQuery::Transaction() const
{
    return *m_impl->transaction;
}
QString TFbQuery::SQL() const
{
    return m_impl->sql;
}
void TFbQuery::SetSQL(const QString &sql)
{
    m_impl->SetSQL(sql);
}
void TFbQuery::Prepare()
{
    m_impl->Prepare();
}
bool TFbQuery::Prepared() const
{
    return bool(m_impl->statement);
}
int TFbQuery::ParamCount() const
{
    return int(m_impl->paramNames.size());
}

QString TFbQuery::ParamName(int index) const
{
    if (index < 0 || index >= ParamCount())
        FbClient::ThrowClientError(QStringLiteral("Parameter index %1 is out of range.").arg(index));
    return m_impl->paramNames.at(index);
}

TFbParam TFbQuery::ParamByName(const QString &name)
{
    const int index = m_impl->ParamIndex(name);
    if (index < 0)
        FbClient::ThrowClientError(QStringLiteral("Parameter \"%1\" not found.").arg(name));
    return TFbParam(this, index);
}

TFbParam TFbQuery::Params(int index)
{
    if (index < 0 || index >= ParamCount())
        FbClient::ThrowClientError(QStringLiteral("Parameter index %1 is out of range.").arg(index));
    return TFbParam(this, index);
}

void TFbQuery::SetParam(const QString &name, const QVariant &value)
{
    ParamByName(name).SetValue(value);
}
void TFbQuery::Exec()
{
    m_impl->Exec();
}

bool TFbQuery::Next()
{
    // Only a cursor has further rows. After EXECUTE PROCEDURE the single row is already current,
    // so the first call ends the reading.
    if (m_impl->cursor)
        return m_impl->Fetch();
    m_impl->rowValid = false;
    m_impl->eof = true;
    return false;
}

bool TFbQuery::Eof() const
{
    return m_impl->eof;
}
bool TFbQuery::Open() const
{
    return bool(m_impl->cursor);
}
void TFbQuery::Close()
{
    m_impl->CloseCursor();
}
int TFbQuery::RowsAffected() const
{
    return m_impl->rowsAffected;
}
int TFbQuery::FieldCount() const
{
    // 0 until the statement is prepared, and again after Unprepare.
    return int(m_impl->columns.size());
}

QString TFbQuery::FieldName(int index) const
{
    // An index out of range raises std::out_of_range here, not EFbError; Fields checks the index
    // beforehand.
    return m_impl->columns.at(size_t(index)).name;
}

TFbFieldKind TFbQuery::FieldKind(int index) const
{
    return m_impl->columns.at(size_t(index)).kind;
}

int TFbQuery::FieldIndex(const QString &name) const
{
    // Names as the server gives them (upper case), and every spelling asked
    // for before, hit the table at once; a new spelling is compared once and
    // remembered.
    if (const auto hit = m_impl->columnIndex.constFind(name); hit != m_impl->columnIndex.cend())
        return *hit;
    // The first match wins, as in Prepare. A name that is not found is not remembered and is
    // searched for again each time.
    for (size_t i = 0; i < m_impl->columns.size(); ++i) {
        if (m_impl->columns[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            m_impl->columnIndex.insert(name, int(i));
            return int(i);
        }
    }
    return -1;
}

QVariant TFbQuery::RawValue(int index) const
{
    return m_impl->Decode(index);
}

QString TFbQuery::TextValue(int index) const
{
    const QByteArrayView bytes = m_impl->TextBytes(index);
    // The pointer, not the size, marks NULL, since an empty text has size 0 as well.
    return bytes.data() ? FbDecodeText(bytes) : QString();
}
