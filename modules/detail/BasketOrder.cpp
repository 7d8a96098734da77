/*
 * Feeds the order report from the basket: the report asks TBasketOrderSource for its tables by
 * name, and TBasketOrder ties that source to the template and sets the date before showing it.
 */
#include "BasketOrder.h"

#include <BasketLine.h>
#include <PartsReportsPlugin.h>
#include <RegStorageUnit.h>
#include <ReportDocument.h>
#include <ReportError.h>

#include <QDate>

TReportTable TBasketOrderSource::Open(const QString &sql, const QVariantMap &)
{
    QList<TBasketLine> lines;
    // The basket is read anew for each table, so the report follows its current content.
    for (const QString &text : FBasket.Value())
        if (const std::optional<TBasketLine> line = ParseBasketLine(text))
            lines << *line;
    SortBasketLinesByName(lines);

    TReportTable table;
    if (sql == QLatin1String("basket lines")) {
        table.columns = {QStringLiteral("NUM"), QStringLiteral("CODE"), QStringLiteral("NAME"),
                         QStringLiteral("QUAN")};
        int number = 0;
        for (const TBasketLine &line : std::as_const(lines))
            table.rows.push_back({++number, line.FullNumber, line.Name, line.Quantity});
    } else if (sql == QLatin1String("basket totals")) {
        table.columns = {QStringLiteral("LINES"), QStringLiteral("PIECES")};
        qint64 pieces = 0;
        // A quantity that cannot be read adds 0 pieces, yet its line still counts in LINES.
        for (const TBasketLine &line : std::as_const(lines))
            pieces += BasketQuantity(line.Quantity).value_or(0);
        table.rows.push_back({int(lines.size()), pieces});
    } else {
        throw EReportError(QStringLiteral("Ошибка в шаблоне отчёта: нет таблицы корзины \"%1\"").arg(sql));
    }
    return table;
}

TBasketOrder::TBasketOrder(const TStorageItem_Strings &basket, TPartsReportsPlugin &reports, QObject *parent)
    : QObject(parent),
      FReports(reports),
      FSource(basket),
      FReport(
          new TReport(TReportTemplate::FromFile(QStringLiteral(":/PartsDetail/Order.json")), &FSource, this))
{
    setObjectName(QStringLiteral("BasketOrder"));
}

TBasketOrder::~TBasketOrder() = default;

bool TBasketOrder::Show()
{
    // Set on each call, so an order object kept overnight does not show yesterday's date.
    FReport->SetVariable(QStringLiteral("DATE"), QDate::currentDate());
    return FReports.ShowReport(FReport);
}
