// The catalogue's rows as the index is built from them: every detail,
// catalogue item and manufacturer, read with plain selects of the stored
// columns (the shown number and the item's parent name are put together
// here, not by the server, which keeps the read at the speed of the
// tables). The text comes as stored: cp1251 bytes in CHARACTER SET NONE
// columns read as WIN1251 text on the connection.
#pragma once

#include "QuickFindSource.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class TFbDatabase;
class TFbTransaction;

// One row, valid while its TQuickFindRows lives.
struct TQuickFindRow {
    qint32 Id = 0;
    // As QuickFindKindSql shows it.
    QStringView Number;
    QStringView Name;
    // The row whose name is this one's extra text (an item's parent).
    std::optional<qint32> Parent;
    // False for a row that is no result but may be a parent (an item of
    // another kind of line).
    bool Listed = true;
};

// Some thousand rows with their texts in one buffer: they are read on one
// thread and indexed on another, and a few large blocks cross between the
// two where texts of their own would cost the allocator as much as the
// reading.
class TQuickFindRows {
public:
    // A row whose number is the pieces one after another.
    void Add(qint32 id, std::initializer_list<QStringView> number, QStringView name,
             std::optional<qint32> parent = std::nullopt, bool listed = true);

    std::size_t Size() const { return FRows.size(); }
    TQuickFindRow operator[](std::size_t i) const;

private:
    struct TEntry {
        qint32 Id;
        std::optional<qint32> Parent;
        bool Listed;
        std::size_t Number;
        std::size_t Name;
        std::size_t End;
    };

    std::u16string FText;
    std::vector<TEntry> FRows;
};

// Hands every row of kind to take, a TQuickFindRows at a time; stops when
// take returns false. Raises EFbError.
void ReadQuickFindRows(TFbDatabase &database, TFbTransaction &transaction, TQuickFindKind kind,
                       const std::function<bool(TQuickFindRows &&rows)> &take);
