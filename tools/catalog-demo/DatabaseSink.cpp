/*
 * Stores each row as one run of its table's INSERT: an Add overload fetches the query with Insert,
 * a temporary Values binds the fields by position, and Executed runs it and counts it. Every query
 * works in the same transaction, which Executed commits once enough rows are pending. Two orders
 * have to agree by hand: the statements follow the Table enum, and each bind chain follows the
 * column list of its statement.
 */
#include "DatabaseSink.h"

#include <FbDatabase.h>

namespace CatalogDemo {

namespace {

// Indexed by Table, so there must be one statement for each value before TableCount, in the same
// order. Some statements are two adjacent literals that the compiler joins; a comma between them
// would shift every later table by one.
const char *const kInsertSql[] = {
    "insert into dicgroup (id_dicgroup, name, for_tree) values (?, ?, ?)",
    "insert into dicline (id_dicline, id_dicgroup, value_, value2) values (?, ?, ?, ?)",
    "insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (?, ?, ?, ?)",
    "insert into picture (id_pic, id_dicline, pic_crypt, descr) values (?, ?, ?, ?)",
    "insert into hot_spot (id_spot, id_pic, x1, y1, x2, y2, caption, pos_num, id_dicline)"
    " values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
    "insert into detail (id_detail, code1, code2, code3, code4, name, spare_part) values (?, ?, ?, ?, ?, ?, "
    "?)",
    "insert into det4spot (id_spot, id_detail, id_option, quan, descr, num_notice, date1, date2, comment)"
    " values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
    "insert into enterprise (id_ent, name, ent_num, addr1, ent_pic) values (?, ?, ?, ?, ?)",
    "insert into det4ent (id_detail, id_ent) values (?, ?)",
    "insert into doc_mht (id_doc_mht, name) values (?, ?)",
    "insert into doc4tree (id_doc_mht, id_dictree) values (?, ?)",
    "insert into groups (id_group, id_parent, num_group, name) values (?, ?, ?, ?)",
};

// Positional parameters of one execution, in order.
class Values {
public:
    // Positions count from zero and only go up, so each execution needs a fresh Values, and the
    // calls must follow the question marks from left to right.
    explicit Values(TFbQuery &query) : m_query(query) { }

    Values &Int(int value)
    {
        m_query.Params(m_next++).SetInteger(value);
        return *this;
    }
    // An empty optional is bound as NULL, for example the parent of a root node or the line of a
    // picture that has none.
    Values &Int(std::optional<int> value)
    {
        value ? m_query.Params(m_next).SetInteger(*value) : m_query.Params(m_next).SetNull();
        ++m_next;
        return *this;
    }
    // Only a null string becomes NULL. An empty string that is not null is stored as empty text.
    Values &Text(const QString &value)
    {
        value.isNull() ? m_query.Params(m_next).SetNull() : m_query.Params(m_next).SetString(value);
        ++m_next;
        return *this;
    }
    // A default-constructed QDate is invalid and so ends up as NULL.
    Values &Date(const QDate &value)
    {
        value.isValid() ? m_query.Params(m_next).SetDate(value) : m_query.Params(m_next).SetNull();
        ++m_next;
        return *this;
    }
    // A maker without a logo carries a default-constructed array, which is null and is stored as
    // NULL.
    Values &Bytes(const QByteArray &value)
    {
        value.isNull() ? m_query.Params(m_next).SetNull() : m_query.Params(m_next).SetBytes(value);
        ++m_next;
        return *this;
    }

private:
    TFbQuery &m_query;
    int m_next = 0;
};

} // namespace

// The transaction is declared before the queries, so it exists when they are created here and
// outlives them on destruction.
DatabaseSink::DatabaseSink(TFbDatabase &database, int rowsPerTransaction)
    : m_transaction(database, TFbTransaction::Mode::Write), m_rowsPerTransaction(rowsPerTransaction)
{
    for (int table = 0; table < TableCount; ++table)
        m_inserts[table] =
            std::make_unique<TFbQuery>(database, m_transaction, QString::fromLatin1(kInsertSql[table]));
}

DatabaseSink::~DatabaseSink() = default;

TFbQuery &DatabaseSink::Insert(Table table)
{
    return *m_inserts[table];
}

// Counts a row only after Exec has returned, so one that throws is left out of both counters.
// m_pending restarts at every commit, m_rows keeps the total. With a limit of 20000, the 20000th
// pending row triggers the commit.
void DatabaseSink::Executed(TFbQuery &query)
{
    query.Exec();
    ++m_rows;
    if (++m_pending >= m_rowsPerTransaction)
        Commit();
}

// With no active transaction this only clears the pending count, so calling it with nothing to
// commit is harmless.
void DatabaseSink::Commit()
{
    if (m_transaction.Active())
        m_transaction.Commit();
    m_pending = 0;
}

void DatabaseSink::Add(const DicGroupRow &row)
{
    TFbQuery &q = Insert(DicGroup);
    Values(q).Int(row.id).Text(row.name).Int(row.forTree ? 1 : 0);
    Executed(q);
}

void DatabaseSink::Add(const DicLineRow &row)
{
    TFbQuery &q = Insert(DicLine);
    Values(q).Int(row.id).Int(row.group).Text(row.value).Text(row.value2);
    Executed(q);
}

void DatabaseSink::Add(const TreeRow &row)
{
    TFbQuery &q = Insert(Tree);
    Values(q).Int(row.id).Int(row.line).Int(row.parent).Int(row.expanded ? 1 : 0);
    Executed(q);
}

void DatabaseSink::Add(const PictureRow &row)
{
    TFbQuery &q = Insert(Picture);
    Values(q).Int(row.id).Int(row.line).Bytes(row.file).Text(row.descr);
    Executed(q);
}

void DatabaseSink::Add(const HotSpotRow &row)
{
    TFbQuery &q = Insert(HotSpot);
    const QRect &r = row.rect;
    // The second corner is x plus width and y plus height, one beyond QRect::right() and bottom().
    // A rectangle 60 wide at x 100 is stored as 100 to 160, where right() would give 159.
    Values(q)
        .Int(row.id)
        .Int(row.picture)
        .Int(r.x())
        .Int(r.y())
        .Int(r.x() + r.width())
        .Int(r.y() + r.height())
        .Text(row.caption)
        .Int(row.position)
        .Int(row.line);
    Executed(q);
}

void DatabaseSink::Add(const DetailRow &row)
{
    TFbQuery &q = Insert(Detail);
    Values(q).Int(row.id).Text(row.code1).Text(row.code2).Text(row.code3).Text(row.code4).Text(row.name).Int(
        row.sparePart ? 1 : 0);
    Executed(q);
}

void DatabaseSink::Add(const DetailOfSpotRow &row)
{
    TFbQuery &q = Insert(DetailOfSpot);
    Values(q)
        .Int(row.spot)
        .Int(row.detail)
        .Int(row.option)
        .Int(row.quantity)
        .Text(row.descr)
        .Text(row.notice)
        .Date(row.date1)
        .Date(row.date2)
        .Text(row.comment);
    Executed(q);
}

void DatabaseSink::Add(const EnterpriseRow &row)
{
    TFbQuery &q = Insert(Enterprise);
    Values(q).Int(row.id).Text(row.name).Text(row.number).Text(row.address).Bytes(row.logo);
    Executed(q);
}

void DatabaseSink::Add(const DetailMakerRow &row)
{
    TFbQuery &q = Insert(DetailMaker);
    Values(q).Int(row.detail).Int(row.enterprise);
    Executed(q);
}

void DatabaseSink::Add(const DocumentRow &row)
{
    TFbQuery &q = Insert(Document);
    Values(q).Int(row.id).Text(row.name);
    Executed(q);
}

void DatabaseSink::Add(const DocumentOfNodeRow &row)
{
    TFbQuery &q = Insert(DocumentOfNode);
    Values(q).Int(row.document).Int(row.node);
    Executed(q);
}

void DatabaseSink::Add(const IndexGroupRow &row)
{
    TFbQuery &q = Insert(IndexGroup);
    Values(q).Int(row.id).Int(row.parent).Text(row.number).Text(row.name);
    Executed(q);
}

} // namespace CatalogDemo
