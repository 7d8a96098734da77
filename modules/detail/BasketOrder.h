// The basket as an order: the report "Заказ" (the date, one line per detail
// in the basket's order with its full number, name and quantity, and the
// number of lines and of pieces), shown through the reports manager with
// its preview, printing and exports.
//
//     TBasketOrder order(*plugin.Details(), reports);
//     order.Show();                   // the basket as it is now
#pragma once

#include <ReportDataSource.h>

#include <QObject>

class TPartsReportsPlugin;
class TReport;
class TStorageItem_Strings;

// The order's tables, from the basket: "basket lines" (NUM, CODE, NAME,
// QUAN, by name as the basket shows them; lines not in the basket's form
// left out) and "basket totals" (LINES, PIECES: one row).
class TBasketOrderSource : public TReportDataSource {
public:
    explicit TBasketOrderSource(const TStorageItem_Strings &basket) : FBasket(basket) { }

    // Raises EReportError for any other table.
    TReportTable Open(const QString &sql, const QVariantMap &params) override;

private:
    const TStorageItem_Strings &FBasket;
};

class TBasketOrder : public QObject {
    Q_OBJECT

public:
    // basket and reports outlive the order. Raises EReportError for a faulty
    // template.
    TBasketOrder(const TStorageItem_Strings &basket, TPartsReportsPlugin &reports, QObject *parent = nullptr);
    ~TBasketOrder() override;

    TReport &Report() const { return *FReport; }
    // Dates the order today and shows it in the reports manager; false when
    // it could not be shown (the user has seen why).
    bool Show();

private:
    TPartsReportsPlugin &FReports;
    TBasketOrderSource FSource;
    TReport *FReport;
};
