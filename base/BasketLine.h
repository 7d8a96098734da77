// The basket: the selected details with their quantities, kept as the
// string-list setting "Details", one line per detail:
//
//     name "," full number "," quantity "=" id_detail
//     Болт М8х20, крепления крышки,1234-56-7890А,2=15230
//
// The name may contain commas and "=": the id follows the last "=", and the
// text before it splits at its last two commas. The full number holds no
// comma. Every module that adds to the basket goes through AddDetailToBasket:
//
//     TStorageItem_Strings *basket = RegBasket(Catalog->Storage());
//     AddDetailToBasket(basket->EditValue(), idDetail, name, fullNumber);
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TStorage;
class TStorageItem_Strings;

struct TBasketLine {
    QString Name;
    QString FullNumber;
    // As stored; a line written by the basket holds a positive integer.
    QString Quantity;
    qint32 IdDetail = 0;

    // The line's text (see BuildBasketLine).
    QString Text() const;
};

// The basket setting's name.
QString BasketSettingName();
// Registers the basket setting (empty by default) with storage, or finds it
// when another module did so first; the storage owns it.
TStorageItem_Strings *RegBasket(TStorage &storage);

// The pieces of a line, the name without spaces at its end; none when the
// line has no "=" followed by a decimal id, or when the text before it has
// fewer than two commas.
std::optional<TBasketLine> ParseBasketLine(const QString &line);
// Joins the pieces into a line. Line breaks and NUL characters in the name
// or number become spaces, so that the line stays one line of the list.
QString BuildBasketLine(const QString &name, const QString &fullNumber, const QString &quantity,
                        qint32 idDetail);
QString BuildBasketLine(const QString &name, const QString &fullNumber, int quantity, qint32 idDetail);

// Sorts lines by name as the basket shows them: letter case and "ё" aside,
// in the Russian alphabet's order; lines of one name keep their order.
void SortBasketLinesByName(QList<TBasketLine> &lines);

// The quantity a stored quantity text stands for: a positive decimal
// integer, else none.
std::optional<int> BasketQuantity(const QString &quantity);

// The index of the first line of lines that parses and holds idDetail; -1
// when there is none. Lines that do not parse are skipped.
int FindBasketLine(const QStringList &lines, qint32 idDetail);

// Puts a detail into the basket: a line already holding idDetail is removed
// and a new one appended with its quantity plus 1 (1 when the stored
// quantity is not a positive integer); a detail not yet present is appended
// with quantity 1. The new line takes name and full number from the
// arguments. Lines that do not parse stay as they are. Returns the new
// quantity.
int AddDetailToBasket(QStringList &lines, qint32 idDetail, const QString &name, const QString &fullNumber);
