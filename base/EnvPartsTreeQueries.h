// The statements of the catalogue tree model, on the database module's
// connection and read transaction, each text prepared once and re-executed.
//
// A statement is lent for one reading. A reading that starts while another
// one of the same text is still open (an item that starts expanded reads its
// children while its own list is being read) is lent a second statement of
// that text, so nested readings never disturb each other's cursor.
//
//     TEnvPartsTreeQuery children(queries);
//     children.SetSQL(TEnvPartsTreeQueries::ChildrenSQL());
//     children->ParamByName(QStringLiteral("id_parent")).SetInteger(id);
//     for (children->Exec(); !children->Eof(); children->Next())
//         ...
#pragma once

#include <QString>

#include <memory>
#include <span>
#include <vector>

class TFbQuery;
class TFbRowSource;

// One item row, as the model takes it.
struct TEnvPartsTreeRow {
    qint32 IdDicTree = 0;
    qint32 IdParent = 0; // 0 for a root item
    qint32 IdDicLine = 0;
    qint32 IdDicGroup = 0;
    QString Value_;
    QString Value2;
    qint32 SubitemsCount = 0;
    bool StartsExpanded = false;
    // The rows of the item's children follow in the same reading.
    bool ChildrenFollow = false;

    // The current row of an item query, by column name.
    static TEnvPartsTreeRow Read(const TFbRowSource &row);
};
using TEnvPartsTreeRows = std::vector<TEnvPartsTreeRow>;

class TEnvPartsTreeQueries {
public:
    TEnvPartsTreeQueries();
    ~TEnvPartsTreeQueries();
    TEnvPartsTreeQueries(const TEnvPartsTreeQueries &) = delete;
    TEnvPartsTreeQueries &operator=(const TEnvPartsTreeQueries &) = delete;

    // The item rows: every column of dicline (dic) and dictree (dt) and the
    // number of the node's children, subitems_cnt.
    // Root items, ordered by value2.
    static const QString &RootSQL();
    // Children of :id_parent, ordered by value2.
    static const QString &ChildrenSQL();
    // The one node :id_dictree.
    static const QString &ItemSQL();
    // The nodes from a root down to :id_dictree, root first (get_path).
    static const QString &PathSQL();
    // The root items as RootSQL() reads them, then level by level the
    // children of the items that start expanded (column children_follow
    // marks those), each item's as ChildrenSQL() reads them: the start of
    // the tree in one statement.
    static const QString &RootsAndStartingSQL();
    // The one node :id_dictree (when it exists), then its children in the
    // order of ChildrenSQL(): an expansion that re-reads the item in one
    // statement.
    static const QString &ItemAndChildrenSQL();
    // The children of every parent in :ids (PackIds()), parent by parent
    // in the order given, each parent's in the order of ChildrenSQL().
    static const QString &ChildrenOfSQL();
    // At most this many parents go into one ChildrenOfSQL() execution.
    static constexpr std::size_t IdsPerStatement = 2900;
    static QString PackIds(std::span<const qint32> ids);
    // Appends to rows the children of parents, read with statement (of
    // ChildrenOfSQL()), IdsPerStatement parents per execution.
    static void ReadChildrenOf(TFbQuery &statement, std::span<const qint32> parents, TEnvPartsTreeRows &rows);

private:
    friend class TEnvPartsTreeQuery;

    struct Statement {
        std::unique_ptr<TFbQuery> query;
        bool busy = false;
    };

    // An idle statement of that text, made (on the database module's
    // connection) when every one is busy; marked busy.
    Statement &Lend(const QString &sql);

    std::vector<std::unique_ptr<Statement>> FStatements;
};

// One reading: the statement of the text set last, lent until the text
// changes or this object ends (also by an exception), then closed and given
// back.
class TEnvPartsTreeQuery {
public:
    explicit TEnvPartsTreeQuery(TEnvPartsTreeQueries &queries) : FQueries(queries) { }
    ~TEnvPartsTreeQuery();
    TEnvPartsTreeQuery(const TEnvPartsTreeQuery &) = delete;
    TEnvPartsTreeQuery &operator=(const TEnvPartsTreeQuery &) = delete;

    void SetSQL(const QString &sql);
    // The statement; set the text first.
    TFbQuery &operator*() const { return *FStatement->query; }
    TFbQuery *operator->() const { return FStatement->query.get(); }

private:
    void GiveBack();

    TEnvPartsTreeQueries &FQueries;
    TEnvPartsTreeQueries::Statement *FStatement = nullptr;
};
