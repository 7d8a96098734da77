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
const QString FormatVersion = QStringLiteral("2");

const QString Driver = QStringLiteral("QSQLITE");

QString NewConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("quickfind-%1").arg(counter.fetchAndAddRelaxed(1));
}

// A connection of its own to one SQLite file, removed with the object.
class TSqliteConnection {
public:
    explicit TSqliteConnection(const QString &path) : FName(NewConnectionName())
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

// The table of each kind's rows. Its rowids follow the order of the rest
// (name, number, id), so the first matches the word and trigram indexes
// give in rowid order are the first of that order.
QString Table(TQuickFindKind kind)
{
    static const QString names[QuickFindKindCount] = {QStringLiteral("detail"), QStringLiteral("item"),
                                                      QStringLiteral("ent")};
    return names[int(kind)];
}

QString Columns(const QString &alias)
{
    return QStringLiteral("select %1.id, %1.number, %1.name, %1.extra, %1.numkey, %1.fold").arg(alias);
}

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

TQuickFindIndex::TQuickFindIndex(const QString &connection) : FConnection(connection) { }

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

std::vector<TQuickFindHit> TQuickFindIndex::Candidates(TQuickFindKind kind, TQuickFindRank rank,
                                                       const TQuickFindQuery &query, int wanted)
{
    const QString table = Table(kind);
    std::vector<TQuickFindHit> hits;
    const auto run = [&](const QString &sql, const QList<std::pair<QString, QVariant>> &values) {
        QSqlQuery q(QSqlDatabase::database(FConnection, false));
        q.setForwardOnly(true);
        Check(q, q.prepare(sql));
        for (const auto &[name, value] : values)
            q.bindValue(name, value);
        q.bindValue(QStringLiteral(":n"), wanted);
        Check(q, q.exec());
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
    };
    const std::pair<QString, QVariant> key {QStringLiteral(":k"), query.Number};
    const std::pair<QString, QVariant> end {QStringLiteral(":end"), PrefixEnd(query.Number)};
    switch (rank) {
    case TQuickFindRank::Exact:
        run(Columns(table)
                + QStringLiteral(" from %1 where numkey = :k order by numkey, fold, id limit :n").arg(table),
            {key});
        break;
    case TQuickFindRank::Prefix:
        run(Columns(table)
                + QStringLiteral(
                      " from %1 where numkey > :k and numkey < :end order by numkey, fold, id limit :n")
                      .arg(table),
            {key, end});
        break;
    case TQuickFindRank::Other: {
        // Matches in rowid order, that is by name; whole numbers and
        // beginnings are the other ranks'.
        const QString notPrefix = query.Number.isEmpty()
            ? QString()
            : QStringLiteral(" and not (e.numkey >= :k and e.numkey < :end)");
        QList<std::pair<QString, QVariant>> values;
        if (!query.Number.isEmpty())
            values << key << end;
        const auto matching = [&](const QString &fts, const QString &match) {
            QList<std::pair<QString, QVariant>> all = values;
            all << std::pair {QStringLiteral(":match"), QVariant(match)};
            run(Columns(QStringLiteral("e"))
                    + QStringLiteral(" from %1_%2 f join %1 e on e.rowid = f.rowid where %1_%2 match :match%3"
                                     " order by f.rowid limit :n")
                          .arg(table, fts, notPrefix),
                all);
        };
        if (query.MatchesInside())
            matching(QStringLiteral("num"), FtsString(query.Number));
        if (!query.Words.isEmpty()) {
            QStringList words;
            for (const QString &word : query.Words)
                words << FtsString(word) + u'*';
            matching(QStringLiteral("words"), words.join(u' '));
        }
        break;
    }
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

const QString EntryColumns = QStringLiteral("id integer not null, number text, name text, extra text,"
                                            " numkey text not null, fold text not null");

void CreateTables(const TSqliteConnection &index)
{
    // The file is written aside and put in place only when complete: it
    // needs no journal nor syncing, and the sorts and merges stay in memory.
    index.Exec(QStringLiteral("pragma journal_mode = off"));
    index.Exec(QStringLiteral("pragma synchronous = off"));
    index.Exec(QStringLiteral("pragma temp_store = memory"));
    index.Exec(QStringLiteral("pragma cache_size = -65536"));
    index.Exec(QStringLiteral("create table meta (name text primary key, value text)"));
    for (int kind = 0; kind < QuickFindKindCount; ++kind)
        index.Exec(
            QStringLiteral("create temp table stage_%1 (%2)").arg(Table(TQuickFindKind(kind)), EntryColumns));
}

// Each kind's rows in the order of names, then their indexes. The text
// indexes are written in one go and merged once at the end, not as they
// grow; nothing ranks by column sizes.
void CreateIndexes(const TSqliteConnection &index, TQuickFindKind kind)
{
    const QString table = Table(kind);
    for (const QString &statement : {
             QStringLiteral("create table %1 (%2)").arg(table, EntryColumns),
             QStringLiteral("insert into %1 select * from stage_%1 order by fold, numkey, id").arg(table),
             QStringLiteral("drop table stage_%1").arg(table),
             QStringLiteral("create index %1_key on %1 (numkey, fold, id)").arg(table),
             QStringLiteral(
                 "create virtual table %1_words using fts5(fold, content = '%1', content_rowid = 'rowid',"
                 " tokenize = 'unicode61 remove_diacritics 0', prefix = '1 2', detail = 'none',"
                 " columnsize = 0)")
                 .arg(table),
             QStringLiteral("insert into %1_words (%1_words, rank) values ('automerge', 0)").arg(table),
             QStringLiteral("insert into %1_words (%1_words) values ('rebuild')").arg(table),
             QStringLiteral("insert into %1_words (%1_words) values ('optimize')").arg(table),
             QStringLiteral(
                 "create virtual table %1_num using fts5(numkey, content = '%1', content_rowid = 'rowid',"
                 " tokenize = 'trigram', columnsize = 0)")
                 .arg(table),
             QStringLiteral("insert into %1_num (%1_num, rank) values ('automerge', 0)").arg(table),
             QStringLiteral("insert into %1_num (%1_num) values ('rebuild')").arg(table),
             QStringLiteral("insert into %1_num (%1_num) values ('optimize')").arg(table),
         })
        index.Exec(statement);
}

void WriteMeta(const TSqliteConnection &index, const TQuickFindCatalogKey &key)
{
    QSqlQuery meta(index.Database());
    Check(meta, meta.prepare(QStringLiteral("insert into meta (name, value) values (?, ?)")));
    for (const auto &[name, value] : {std::pair {QStringLiteral("format"), FormatVersion},
                                      std::pair {QStringLiteral("identity"), key.Identity},
                                      std::pair {QStringLiteral("change_date"), key.ChangeDate}}) {
        meta.bindValue(0, name);
        meta.bindValue(1, value);
        Check(meta, meta.exec());
    }
}

} // namespace

bool BuildQuickFindIndex(TFbDatabase &database, TFbTransaction &transaction, const TQuickFindCatalogKey &key,
                         const QString &path, const TQuickFindProgress &progress,
                         const std::atomic_bool &cancel)
{
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    struct TRemovePart {
        const QString &file;
        ~TRemovePart() { QFile::remove(file); }
    } removePart {part};

    qint64 total = 0;
    for (int kind = 0; kind < QuickFindKindCount; ++kind)
        total += CountRows(database, transaction, QuickFindKindSql(TQuickFindKind(kind)));
    // Reading and inserting the rows is more than half of the work.
    constexpr int RowsShare = 60;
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
        for (int kind = 0; kind < QuickFindKindCount; ++kind) {
            Check(insert,
                  insert.prepare(QStringLiteral("insert into stage_%1 values (?, ?, ?, ?, ?, ?)")
                                     .arg(Table(TQuickFindKind(kind)))));
            TFbQuery rows(database, transaction, QuickFindKindSql(TQuickFindKind(kind)).Select());
            for (rows.Exec(); !rows.Eof(); rows.Next()) {
                const QString number = rows.Fields(1).AsString();
                const QString name = rows.Fields(2).AsString();
                insert.bindValue(0, rows.Fields(0).AsInteger());
                insert.bindValue(1, number);
                insert.bindValue(2, name);
                insert.bindValue(3, rows.Fields(3).AsString());
                insert.bindValue(4, QuickFindNumberKey(number));
                insert.bindValue(5, QuickFindFoldedName(name));
                Check(insert, insert.exec());
                if (++done % 4096 == 0) {
                    if (cancel)
                        return false;
                    report(int(done * RowsShare / std::max<qint64>(total, 1)));
                }
            }
        }
        report(RowsShare);
        insert.finish();
        for (int kind = 0; kind < QuickFindKindCount; ++kind) {
            CreateIndexes(index, TQuickFindKind(kind));
            report(RowsShare + (100 - RowsShare) * (kind + 1) / (QuickFindKindCount + 1));
        }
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
