/*
 * Reads the rows of one kind from the catalogue and hands them on in batches, each with its texts
 * packed into one buffer. ReadQuickFindRows runs the select for the kind, adds each record to a
 * TQuickFindRows and moves the full batch to the caller's function, which can stop the reading by
 * returning false.
 */
#include "QuickFindCatalogRows.h"

#include <FbQuery.h>

#include <QSet>

namespace {

constexpr std::size_t BatchRows = 256;

// ReadQuickFindRows takes the columns by position, so a change of their order here must be made
// there too.
const char *SelectOf(TQuickFindKind kind)
{
    switch (kind) {
    case TQuickFindKind::Detail:
        return "select id_detail, code1, code2, code3, code4, name from detail";
    case TQuickFindKind::Item:
        return "select t.id_dictree, t.id_parent, l.id_dicgroup, l.value2, l.value_"
               " from dictree t join dicline l on l.id_dicline = t.id_dicline";
    case TQuickFindKind::Ent:
        break;
    }
    return "select id_ent, ent_num, name from enterprise";
}

// The groups whose lines are items of the tree.
QSet<qint32> TreeGroups(TFbDatabase &database, TFbTransaction &transaction)
{
    QSet<qint32> groups;
    TFbQuery query(database, transaction,
                   QStringLiteral("select id_dicgroup from dicgroup where for_tree = 1"));
    for (query.Exec(); !query.Eof(); query.Next())
        groups.insert(query.Fields(0).AsInteger());
    return groups;
}

} // namespace

// Stores offsets, not views, because the buffer may move as it grows. As the first row, number
// "12-3-45" with name "Болт" gives Number 0, Name 7 and End 11.
void TQuickFindRows::Add(qint32 id, std::initializer_list<QStringView> number, QStringView name,
                         std::optional<qint32> parent, bool listed)
{
    if (FRows.empty()) {
        FRows.reserve(BatchRows);
        // 48 characters a row is only a first guess; longer texts make the buffer grow.
        FText.reserve(BatchRows * 48);
    }
    TEntry &entry = FRows.emplace_back();
    entry.Id = id;
    entry.Parent = parent;
    entry.Listed = listed;
    entry.Number = FText.size();
    for (const QStringView piece : number)
        FText.append(piece.utf16(), std::size_t(piece.size()));
    entry.Name = FText.size();
    FText.append(name.utf16(), std::size_t(name.size()));
    entry.End = FText.size();
}

// The views point into FText, so a later Add may leave them dangling.
TQuickFindRow TQuickFindRows::operator[](std::size_t i) const
{
    const TEntry &entry = FRows[i];
    const QStringView text(FText.data(), qsizetype(FText.size()));
    return {entry.Id, text.sliced(qsizetype(entry.Number), qsizetype(entry.Name - entry.Number)),
            text.sliced(qsizetype(entry.Name), qsizetype(entry.End - entry.Name)), entry.Parent,
            entry.Listed};
}

void ReadQuickFindRows(TFbDatabase &database, TFbTransaction &transaction, TQuickFindKind kind,
                       const std::function<bool(TQuickFindRows &&rows)> &take)
{
    // Items of other groups are still handed on, marked as not listed, since their names may be
    // needed for their children.
    const QSet<qint32> treeGroups =
        kind == TQuickFindKind::Item ? TreeGroups(database, transaction) : QSet<qint32>();
    TFbQuery query(database, transaction, QString::fromLatin1(SelectOf(kind)));
    TQuickFindRows rows;
    for (query.Exec(); !query.Eof(); query.Next()) {
        const auto text = [&query](int field) { return query.Fields(field).AsString(); };
        const qint32 id = query.Fields(0).AsInteger();
        switch (kind) {
        case TQuickFindKind::Detail:
            // The strings are temporaries that live until the call ends, which is enough because
            // Add copies them. Codes 12, 3, 4 and 5 give "12-3-45": no dash stands before the
            // last.
            rows.Add(id, {text(1), u"-", text(2), u"-", text(3), text(4)}, text(5));
            break;
        case TQuickFindKind::Item:
            rows.Add(id, {text(3)}, text(4),
                     query.Fields(1).IsNull() ? std::nullopt : std::optional(query.Fields(1).AsInteger()),
                     treeGroups.contains(query.Fields(2).AsInteger()));
            break;
        case TQuickFindKind::Ent:
            rows.Add(id, {text(1)}, text(2));
            break;
        }
        if (rows.Size() == BatchRows) {
            if (!take(std::move(rows)))
                return;
            // A moved-from object has no promised content, so a fresh one is assigned before the
            // next Add.
            rows = {};
        }
    }
    // 600 rows arrive as 256, 256 and 88. With no rows left over, take is not called again, so an
    // empty table never calls it.
    if (rows.Size() > 0)
        take(std::move(rows));
}
