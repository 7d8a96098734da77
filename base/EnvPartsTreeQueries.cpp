/*
 * Builds the SQL texts of the catalogue tree, turns result rows into TEnvPartsTreeRow and keeps a
 * pool of statements for reuse. Plain selects read one list or one node, while execute blocks join
 * several lists into one result. Sets of ids travel to a block as fixed-width text, which
 * PackIds() writes and the block cuts up again. TEnvPartsTreeQuery borrows from the pool through
 * Lend() and closes the statement when it gives it back.
 */
#include "EnvPartsTreeQueries.h"

#include "DmPartsBaseUnit.h"

#include <FbQuery.h>

#include <algorithm>

namespace {

// id_dicline comes from both tables, but the join makes the two values equal, so reading it by
// name is unambiguous in effect.
QString ItemRows(const QString &tail)
{
    return QString(QStringLiteral("select dic.*, dt.*,"
                                  " (select count(*) from dictree sub where sub.id_parent = dt.id_dictree)"
                                  " as subitems_cnt"
                                  " from dicline dic join dictree dt on dic.id_dicline = dt.id_dicline ")
                   + tail);
}

// The item row of ItemRows() inside an execute block, one statement per
// parent as the children query reads them, into its output columns.
const QString BlockHead = QStringLiteral(
    " returns (id_dictree type of column dictree.id_dictree, id_parent type of column dictree.id_parent,"
    " expanded type of column dictree.expanded, id_dicline type of column dicline.id_dicline,"
    " id_dicgroup type of column dicline.id_dicgroup, value_ type of column dicline.value_,"
    " value2 type of column dicline.value2, subitems_cnt bigint)"
    " as declare i integer = 1; declare p integer; ");

// The select list and the into list must keep the same order, as values are assigned by position.
// perRow runs once the row is in the output columns; a replacement needs its own suspend, or the
// row is not returned.
QString BlockRows(const QString &where, const QString &perRow = QStringLiteral("suspend;"))
{
    return QStringLiteral(
               "for select dt.id_dictree, dt.id_parent, dt.expanded, dic.id_dicline, dic.id_dicgroup,"
               " dic.value_, dic.value2,"
               " (select count(*) from dictree sub where sub.id_parent = dt.id_dictree)"
               " from dicline dic join dictree dt on dic.id_dicline = dt.id_dicline ")
        + where
        + QStringLiteral(
               " into :id_dictree, :id_parent, :expanded, :id_dicline, :id_dicgroup, :value_, :value2,"
               " :subitems_cnt do begin ")
        + perRow + QStringLiteral(" end ");
}

// The width of one id in PackIds(): the longest integer, "-2147483648".
constexpr int IdWidth = 11;

} // namespace

TEnvPartsTreeRow TEnvPartsTreeRow::Read(const TFbRowSource &row)
{
    TEnvPartsTreeRow item;
    item.IdDicTree = row.FieldByName(QStringLiteral("id_dictree")).AsInteger();
    item.IdParent = row.FieldByName(QStringLiteral("id_parent")).AsInteger();
    item.IdDicLine = row.FieldByName(QStringLiteral("id_dicline")).AsInteger();
    item.IdDicGroup = row.FieldByName(QStringLiteral("id_dicgroup")).AsInteger();
    item.Value_ = row.FieldByName(QStringLiteral("value_")).AsString();
    item.Value2 = row.FieldByName(QStringLiteral("value2")).AsString();
    item.SubitemsCount = row.FieldByName(QStringLiteral("subitems_cnt")).AsInteger();
    // The same test as in the block of RootsAndStartingSQL(), so an item marked there as followed
    // by its children also counts as starting expanded.
    item.StartsExpanded = row.FieldByName(QStringLiteral("expanded")).AsInteger() > 0;
    // RootsAndStartingSQL() alone returns this column; for the other item queries the index test
    // leaves the flag false.
    const int follow = row.FieldIndex(QStringLiteral("children_follow"));
    item.ChildrenFollow = follow >= 0 && row.Fields(follow).AsInteger() > 0;
    return item;
}

TEnvPartsTreeQueries::TEnvPartsTreeQueries() = default;
TEnvPartsTreeQueries::~TEnvPartsTreeQueries() = default;

const QString &TEnvPartsTreeQueries::RootSQL()
{
    static const QString sql = ItemRows(QStringLiteral("where dt.id_parent is null order by dic.value2"));
    return sql;
}

const QString &TEnvPartsTreeQueries::ChildrenSQL()
{
    static const QString sql =
        ItemRows(QStringLiteral("where dt.id_parent = :id_parent order by dic.value2"));
    return sql;
}

const QString &TEnvPartsTreeQueries::ItemSQL()
{
    static const QString sql = ItemRows(QStringLiteral("where dt.id_dictree = :id_dictree"));
    return sql;
}

const QString &TEnvPartsTreeQueries::PathSQL()
{
    static const QString sql = QStringLiteral("select * from get_path(:id_dictree)");
    return sql;
}

const QString &TEnvPartsTreeQueries::ItemAndChildrenSQL()
{
    // The two loops run one after the other, so the node's own row, if it exists, comes before its
    // children. RefreshAndExpand() relies on that when it checks the first row.
    static const QString sql = QStringLiteral("execute block (id integer = :id_dictree)") + BlockHead
        + QStringLiteral("begin ") + BlockRows(QStringLiteral("where dt.id_dictree = :id"))
        + BlockRows(QStringLiteral("where dt.id_parent = :id order by dic.value2")) + QStringLiteral("end");
    return sql;
}

const QString &TEnvPartsTreeQueries::RootsAndStartingSQL()
{
    // ids: the items of the level read last that start expanded, whose
    // children come next; next_ids: those among the children. An item that
    // would not fit (or lies deeper than any catalogue goes) is marked as
    // not followed by its children: the reader expands it itself.
    const int room = int(IdsPerStatement) * IdWidth;
    // children_follow is reset for each row because output variables keep their values after a
    // suspend. The room is 2900 * 11 = 31900 characters, so the 2901st id of a level no longer
    // fits and its item gets 0.
    const QString collect =
        QStringLiteral(
            "children_follow = 0;"
            " if (expanded > 0 and depth < 64 and char_length(next_ids) + %1 <= %2) then begin"
            " next_ids = next_ids || lpad(cast(id_dictree as varchar(%1)), %1); children_follow = 1; end"
            " suspend;")
            .arg(IdWidth)
            .arg(room);
    // The replacement adds the output column by matching the end of the returns list in BlockHead;
    // if that text changes there, it must change here too, or children_follow stays undeclared.
    static const QString sql = QStringLiteral("execute block")
        + QString(BlockHead).replace(QStringLiteral("subitems_cnt bigint)"),
                                     QStringLiteral("subitems_cnt bigint, children_follow smallint)"))
        + QStringLiteral(
              "declare ids varchar(%1) = ''; declare next_ids varchar(%1) = ''; declare depth integer = 1; ")
              .arg(room)
        + QStringLiteral("begin ")
        + BlockRows(QStringLiteral("where dt.id_parent is null order by dic.value2"), collect)
        + QStringLiteral(
              "while (next_ids <> '') do begin ids = next_ids; next_ids = ''; i = 1; depth = depth + 1;"
              " while (i < char_length(ids)) do begin"
              " p = cast(substring(ids from i for %1) as integer); i = i + %1; ")
              .arg(IdWidth)
        + BlockRows(QStringLiteral("where dt.id_parent = :p order by dic.value2"), collect)
        + QStringLiteral("end end end");
    return sql;
}

const QString &TEnvPartsTreeQueries::ChildrenOfSQL()
{
    // The position i starts at 1 and moves on by 11. Two packed ids make 22 characters, so i takes
    // the values 1 and 12, and 23 ends the loop.
    static const QString sql =
        QStringLiteral("execute block (ids varchar(%1) = :ids)").arg(IdsPerStatement * IdWidth) + BlockHead
        + QStringLiteral("begin while (i < char_length(ids)) do begin"
                         " p = cast(substring(ids from i for %1) as integer); i = i + %1; ")
              .arg(IdWidth)
        + BlockRows(QStringLiteral("where dt.id_parent = :p order by dic.value2"))
        + QStringLiteral("end end");
    return sql;
}

// Ids are right-aligned and padded with blanks: 42 becomes nine blanks and "42". The id at index k
// therefore starts at character 11 * k + 1, where the blocks read it.
QString TEnvPartsTreeQueries::PackIds(std::span<const qint32> ids)
{
    QString packed;
    packed.reserve(qsizetype(ids.size()) * IdWidth);
    for (const qint32 id : ids)
        packed += QStringLiteral("%1").arg(id, IdWidth);
    return packed;
}

void TEnvPartsTreeQueries::ReadChildrenOf(TFbQuery &statement, std::span<const qint32> parents,
                                          TEnvPartsTreeRows &rows)
{
    // 7000 parents take three executions, of 2900, 2900 and 1200 ids; no parents take none. Rows
    // are appended batch by batch, so they stay in the order of parents, as ExpandWithRows()
    // requires.
    for (std::size_t from = 0; from < parents.size(); from += IdsPerStatement) {
        const std::size_t count = std::min(IdsPerStatement, parents.size() - from);
        statement.ParamByName(QStringLiteral("ids")).SetString(PackIds(parents.subspan(from, count)));
        for (statement.Exec(); !statement.Eof(); statement.Next())
            rows.push_back(TEnvPartsTreeRow::Read(statement));
        statement.Close();
    }
}

TEnvPartsTreeQueries::Statement &TEnvPartsTreeQueries::Lend(const QString &sql)
{
    for (const std::unique_ptr<Statement> &statement : FStatements) {
        if (!statement->busy && statement->query->SQL() == sql) {
            statement->busy = true;
            return *statement;
        }
    }
    TDmPartsBase *dm = DmPartsBase();
    auto statement = std::make_unique<Statement>();
    statement->query = std::make_unique<TFbQuery>(dm->Database(), dm->TrRead(), sql);
    statement->busy = true;
    // The vector holds pointers, so a Statement& lent earlier stays valid when a nested reading
    // makes the vector grow.
    FStatements.push_back(std::move(statement));
    return *FStatements.back();
}

TEnvPartsTreeQuery::~TEnvPartsTreeQuery()
{
    GiveBack();
}

void TEnvPartsTreeQuery::SetSQL(const QString &sql)
{
    // Returned first, so setting the same text again can reuse the same statement. If Lend() then
    // throws, FStatement is null and the destructor has nothing to return.
    GiveBack();
    FStatement = &FQueries.Lend(sql);
}

void TEnvPartsTreeQuery::GiveBack()
{
    if (!FStatement)
        return;
    // Closed before it is marked idle, so the next borrower does not meet an open cursor.
    FStatement->query->Close();
    FStatement->busy = false;
    FStatement = nullptr;
}
