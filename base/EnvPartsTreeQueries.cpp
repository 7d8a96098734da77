#include "EnvPartsTreeQueries.h"

#include "DmPartsBaseUnit.h"

#include <FbQuery.h>

namespace {

QString ItemRows(const QString &tail)
{
    return QString(QStringLiteral("select dic.*, dt.*,"
                                  " (select count(*) from dictree sub where sub.id_parent = dt.id_dictree)"
                                  " as subitems_cnt"
                                  " from dicline dic join dictree dt on dic.id_dicline = dt.id_dicline ")
                   + tail);
}

} // namespace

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
    FStatements.push_back(std::move(statement));
    return *FStatements.back();
}

TEnvPartsTreeQuery::~TEnvPartsTreeQuery()
{
    GiveBack();
}

void TEnvPartsTreeQuery::SetSQL(const QString &sql)
{
    GiveBack();
    FStatement = &FQueries.Lend(sql);
}

void TEnvPartsTreeQuery::GiveBack()
{
    if (!FStatement)
        return;
    FStatement->query->Close();
    FStatement->busy = false;
    FStatement = nullptr;
}
