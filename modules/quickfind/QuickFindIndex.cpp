#include "QuickFindIndex.h"

#include "QuickFindSql.h"

#include <FbQuery.h>
#include <QAtomicInteger>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <cstdio>
#include <stdexcept>

namespace {

// Raised to the format of the file whenever its tables change.
const QString FormatVersion = QStringLiteral("1");

const QString Driver = QStringLiteral("QSQLITE");

QString NewConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("quickfind-%1").arg(counter.fetchAndAddRelaxed(1));
}

// A connection of its own to one SQLite file, removed with the object.
class TSqliteConnection {
public:
    explicit TSqliteConnection(const QString &path)
        : FName(NewConnectionName())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(Driver, FName);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
    }
    ~TSqliteConnection()
    {
        if (FName.isEmpty())
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(FName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(FName);
    }
    TSqliteConnection(const TSqliteConnection &) = delete;
    TSqliteConnection &operator=(const TSqliteConnection &) = delete;

    QSqlDatabase Database() const { return QSqlDatabase::database(FName, false); }
    const QString &Name() const { return FName; }

    void Exec(const QString &sql) const
    {
        QSqlQuery query(Database());
        if (!query.exec(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
    }

    // Gives up the connection name: the caller removes it.
    QString Release() { return std::exchange(FName, QString()); }

private:
    QString FName;
};

void Check(QSqlQuery &query, bool ok)
{
    if (!ok)
        throw std::runtime_error(query.lastError().text().toStdString());
}

// Above every key that begins with the prefix.
QString PrefixEnd(const QString &prefix)
{
    return prefix + QString::fromUcs4(U"\U0010FFFF", 1);
}

// An FTS5 string: the text in double quotes, quotes doubled.
QString FtsString(const QString &text)
{
    return QString(u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"');
}

const QString Columns = QStringLiteral("select id, number, name, extra, numkey, fold from entry");

} // namespace

bool QuickFindIndexAvailable()
{
    if (!QSqlDatabase::isDriverAvailable(Driver))
        return false;
    try {
        const TSqliteConnection probe(QStringLiteral(":memory:"));
        probe.Exec(QStringLiteral("create virtual table probe using fts5(t, tokenize = 'trigram')"));
        return true;
    } catch (const std::runtime_error &) {
        return false;
    }
}

TQuickFindIndex::TQuickFindIndex(const QString &connection)
    : FConnection(connection)
{
}

TQuickFindIndex::~TQuickFindIndex()
{
    {
        QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnection);
}

std::unique_ptr<TQuickFindIndex> TQuickFindIndex::Open(const QString &path, const TQuickFindCatalogKey &key)
{
    if (!QFile::exists(path) || !QSqlDatabase::isDriverAvailable(Driver))
        return nullptr;
    try {
        TSqliteConnection connection(path);
        connection.Exec(QStringLiteral("pragma query_only = 1"));
        QSqlQuery meta(connection.Database());
        Check(meta, meta.exec(QStringLiteral("select name, value from meta")));
        QString format, identity, date;
        while (meta.next()) {
            const QString name = meta.value(0).toString();
            const QString value = meta.value(1).toString();
            if (name == u"format")
                format = value;
            else if (name == u"identity")
                identity = value;
            else if (name == u"change_date")
                date = value;
        }
        meta.finish();
        if (format != FormatVersion || identity != key.Identity || date != key.ChangeDate)
            return nullptr;
        return std::unique_ptr<TQuickFindIndex>(new TQuickFindIndex(connection.Release()));
    } catch (const std::runtime_error &) {
        return nullptr;
    }
}

std::vector<TQuickFindHit> TQuickFindIndex::Candidates(
    TQuickFindKind kind, TQuickFindRank rank, const TQuickFindQuery &query, int wanted)
{
    QSqlQuery q(QSqlDatabase::database(FConnection, false));
    q.setForwardOnly(true);
    switch (rank) {
    case TQuickFindRank::Exact:
        Check(q,
            q.prepare(Columns
                + QStringLiteral(" where kind = :kind and numkey = :k order by numkey, fold, id limit :n")));
        q.bindValue(QStringLiteral(":k"), query.Number);
        break;
    case TQuickFindRank::Prefix:
        Check(q,
            q.prepare(Columns
                + QStringLiteral(" where kind = :kind and numkey > :k and numkey < :end"
                                 " order by numkey, fold, id limit :n")));
        q.bindValue(QStringLiteral(":k"), query.Number);
        q.bindValue(QStringLiteral(":end"), PrefixEnd(query.Number));
        break;
    case TQuickFindRank::Other: {
        QStringList either;
        if (query.MatchesInside())
            either << QStringLiteral("rowid in (select rowid from entry_num where entry_num match :inside)");
        if (!query.Words.isEmpty())
            either << QStringLiteral(
                "rowid in (select rowid from entry_words where entry_words match :words)");
        if (either.isEmpty())
            return {};
        // "+kind": the matches are few next to a kind's rows, so they are
        // looked up by rowid and sorted rather than found by walking an index.
        QString sql = Columns + QStringLiteral(" where +kind = :kind and (")
            + either.join(QStringLiteral(" or ")) + u')';
        if (!query.Number.isEmpty())
            sql += QStringLiteral(" and not (numkey >= :k and numkey < :end)");
        Check(q, q.prepare(sql + QStringLiteral(" order by fold, numkey, id limit :n")));
        if (!query.Number.isEmpty()) {
            q.bindValue(QStringLiteral(":k"), query.Number);
            q.bindValue(QStringLiteral(":end"), PrefixEnd(query.Number));
        }
        if (query.MatchesInside())
            q.bindValue(QStringLiteral(":inside"), FtsString(query.Number));
        if (!query.Words.isEmpty()) {
            QStringList words;
            for (const QString &word : query.Words)
                words << FtsString(word) + u'*';
            q.bindValue(QStringLiteral(":words"), words.join(u' '));
        }
        break;
    }
    }
    q.bindValue(QStringLiteral(":kind"), int(kind));
    q.bindValue(QStringLiteral(":n"), wanted);
    Check(q, q.exec());
    std::vector<TQuickFindHit> hits;
    while (q.next()) {
        TQuickFindHit hit;
        hit.Id = q.value(0).toInt();
        hit.Number = q.value(1).toString();
        hit.Name = q.value(2).toString();
        hit.Extra = q.value(3).toString();
        hit.NumberKey = q.value(4).toString();
        hit.Folded = q.value(5).toString();
        hits.push_back(std::move(hit));
    }
    return hits;
}

namespace {

qint64 CountRows(TFbDatabase &database, TFbTransaction &transaction, const TQuickFindKindSql &sql)
{
    TFbQuery count(database, transaction, QString(QStringLiteral("select count(*) from ") + sql.From));
    count.Exec();
    return count.Fields(0).AsInt64();
}

void CreateTables(const TSqliteConnection &index)
{
    for (const char *statement : {
             "pragma journal_mode = off",
             "pragma synchronous = off",
             "create table meta (name text primary key, value text)",
             "create table entry (kind integer not null, id integer not null, number text, name text,"
             " extra text, numkey text not null, fold text not null)",
         })
        index.Exec(QString::fromLatin1(statement));
}

void CreateIndexes(const TSqliteConnection &index)
{
    for (const char *statement : {
             "create index entry_key on entry (kind, numkey, fold, id)",
             "create virtual table entry_words using fts5(fold, content = 'entry', content_rowid = 'rowid',"
             " tokenize = 'unicode61 remove_diacritics 0', prefix = '1 2 3', detail = 'none')",
             "insert into entry_words (entry_words) values ('rebuild')",
             "create virtual table entry_num using fts5(numkey, content = 'entry', content_rowid = 'rowid',"
             " tokenize = 'trigram')",
             "insert into entry_num (entry_num) values ('rebuild')",
         })
        index.Exec(QString::fromLatin1(statement));
}

void WriteMeta(const TSqliteConnection &index, const TQuickFindCatalogKey &key)
{
    QSqlQuery meta(index.Database());
    Check(meta, meta.prepare(QStringLiteral("insert into meta (name, value) values (?, ?)")));
    for (const auto &[name, value] : { std::pair { QStringLiteral("format"), FormatVersion },
             std::pair { QStringLiteral("identity"), key.Identity },
             std::pair { QStringLiteral("change_date"), key.ChangeDate } }) {
        meta.bindValue(0, name);
        meta.bindValue(1, value);
        Check(meta, meta.exec());
    }
}

} // namespace

bool BuildQuickFindIndex(TFbDatabase &database, TFbTransaction &transaction, const TQuickFindCatalogKey &key,
    const QString &path, const TQuickFindProgress &progress, const std::atomic_bool &cancel)
{
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    struct TRemovePart {
        const QString &file;
        ~TRemovePart() { QFile::remove(file); }
    } removePart { part };

    qint64 total = 0;
    for (int kind = 0; kind < QuickFindKindCount; ++kind)
        total += CountRows(database, transaction, QuickFindKindSql(TQuickFindKind(kind)));
    // Reading and inserting the rows is most of the work; the indexes the rest.
    constexpr int RowsShare = 80;
    qint64 done = 0;
    int reported = -1;
    const auto report = [&](int percent) {
        if (percent != reported && progress)
            progress(percent);
        reported = percent;
    };
    report(0);
    {
        TSqliteConnection index(part);
        CreateTables(index);
        QSqlDatabase db = index.Database();
        db.transaction();
        QSqlQuery insert(db);
        Check(insert,
            insert.prepare(QStringLiteral("insert into entry (kind, id, number, name, extra, numkey, fold)"
                                          " values (?, ?, ?, ?, ?, ?, ?)")));
        for (int kind = 0; kind < QuickFindKindCount; ++kind) {
            TFbQuery rows(database, transaction, QuickFindKindSql(TQuickFindKind(kind)).Select());
            for (rows.Exec(); !rows.Eof(); rows.Next()) {
                const QString number = rows.Fields(1).AsString();
                const QString name = rows.Fields(2).AsString();
                insert.bindValue(0, kind);
                insert.bindValue(1, rows.Fields(0).AsInteger());
                insert.bindValue(2, number);
                insert.bindValue(3, name);
                insert.bindValue(4, rows.Fields(3).AsString());
                insert.bindValue(5, QuickFindNumberKey(number));
                insert.bindValue(6, QuickFindFoldedName(name));
                Check(insert, insert.exec());
                if (++done % 4096 == 0) {
                    if (cancel)
                        return false;
                    report(int(done * RowsShare / std::max<qint64>(total, 1)));
                }
            }
        }
        report(RowsShare);
        CreateIndexes(index);
        WriteMeta(index, key);
        if (!db.commit())
            throw std::runtime_error(db.lastError().text().toStdString());
        if (cancel)
            return false;
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        throw std::runtime_error("the search index file cannot be put in place");
    report(100);
    return true;
}
