// Internal: the objects behind the public classes and how they meet.
//
// A database knows its live transactions and queries: disconnecting
// unprepares the queries and rolls the transactions back; destroying the
// database first leaves them inert. Ending a transaction closes the cursors
// of the queries that run on it.
#pragma once

#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbRef.h"
#include "FbSqlText.h"
#include "FbTransaction.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

#include <firebird/Interface.h>

class TFbDatabase::Impl {
public:
    ~Impl();

    // The attachment; raises a client error when not connected.
    Firebird::IAttachment *Attachment() const;
    // Unprepares every query and rolls back every transaction; raises nothing.
    void ReleaseDependents();
    void CloseCursorsOf(const TFbTransaction::Impl *transaction);
    // Detaches without the hook; raises nothing.
    void Close();

    QString name;
    QString user;
    QString password;
    int connectTimeout = 15;
    int tag = 0;
    // Of the open attachment: whether it goes to a server, and which.
    bool remote = false;
    QString serverName;
    Hook beforeDisconnect;
    TFbRef<Firebird::IAttachment> attachment;
    std::vector<TFbTransaction::Impl *> transactions;
    std::vector<TFbQuery::Impl *> queries;
};

class TFbTransaction::Impl {
public:
    Impl(TFbDatabase &database, Mode mode);
    ~Impl();

    // The handle, starting the transaction when it is not active.
    Firebird::ITransaction *Handle();
    void Start();
    void End(bool commit);
    // Rolls back whatever happens, raising nothing.
    void Abandon();
    // The database's side, none when the database is gone.
    TFbDatabase::Impl *Owner() const;

    TFbDatabase *database;
    Mode mode;
    TFbRef<Firebird::ITransaction> handle;
};

class TFbQuery::Impl {
public:
    struct Column {
        QString name;
        TFbFieldKind kind;
        unsigned type;
        int scale;
        unsigned length;
        unsigned charset;
        unsigned offset;
        unsigned nullOffset;
    };

    // One input position's message layout; the input message is rebuilt
    // only when a position's layout changes.
    struct Slot {
        unsigned type = 0;
        int subType = 0;
        unsigned length = 0;
        int scale = 0;
        unsigned charset = 0;
        bool operator==(const Slot &) const = default;
    };

    Impl(TFbDatabase &database, TFbTransaction &transaction);
    ~Impl();

    void SetSQL(const QString &text);
    void Prepare();
    void Unprepare();
    void CloseCursor();
    void Exec();
    bool Fetch();
    QVariant Decode(int index) const;
    // A text column's bytes in the row buffer; a null view for NULL.
    QByteArrayView TextBytes(int index) const;
    int ParamIndex(const QString &name) const;

    TFbDatabase *database;
    TFbTransaction *transaction;

    QString sql;
    TFbParsedSql parsed;
    QStringList paramNames;
    std::vector<int> positionParam;
    std::vector<QVariant> paramValues;

    TFbRef<Firebird::IStatement> statement;
    unsigned statementType = 0;
    TFbRef<Firebird::IMessageMetadata> inDescribed;
    TFbRef<Firebird::IMessageMetadata> inMeta;
    std::vector<Slot> inSlots;
    std::vector<std::byte> inBuffer;
    TFbRef<Firebird::IMessageMetadata> outMeta;
    std::vector<std::byte> outBuffer;
    std::vector<Column> columns;
    // Column by name: the server's names, and other spellings once used.
    mutable QHash<QString, int> columnIndex;

    TFbRef<Firebird::IResultSet> cursor;
    // Rows the cursor gave that the program has not read yet, each the size
    // of outBuffer: a call that crosses to the call thread fetches several.
    std::vector<std::byte> ahead;
    size_t aheadRows = 0;
    size_t aheadAt = 0;
    // Rows of this cursor made current so far.
    size_t rowsRead = 0;
    // The cursor gave its last row, or its error, into ahead.
    bool aheadEnd = false;
    std::optional<EFbError> aheadError;
    bool rowValid = false;
    bool eof = true;
    int rowsAffected = 0;
    mutable std::vector<std::optional<QByteArray>> blobCache;

private:
    // Fills the input message with the parameters' values, rebuilding its
    // layout when a position's changed; BLOB values become new BLOBs.
    void BuildInput(Firebird::IAttachment *attachment, Firebird::ITransaction *handle);
    Slot DescribedSlot(unsigned position) const;
    void RebuildInputMessage(const std::vector<Slot> &slots);
    const QVariant &ParamValue(size_t position) const { return paramValues[size_t(positionParam[position])]; }
    void ResetRow();
    // Fetches up to rows rows of from into ahead (in place of those read).
    void FetchAhead(Firebird::IResultSet *from, size_t rows);
    // How many rows the next fetch asks for: one where calls go straight to
    // the client, else as many as were read so far (a cursor read to its
    // end crosses threads a few hundred rows at a time; one read only in
    // part has fetched at most about twice what it read).
    size_t NextBatch() const;
    // The database's side, none when the database is gone.
    TFbDatabase::Impl *Owner() const { return database ? &database->GetImpl() : nullptr; }
};
