/*
 * Converts basket lines to their pieces and back, and edits the stored list through these
 * conversions. ParseBasketLine cuts from the right, so the name may hold the separators itself.
 * FindBasketLine parses each line to match the id, and AddDetailToBasket replaces the match with a
 * line from BuildBasketLine. No state is kept here: the caller's list is changed in place.
 */
#include "BasketLine.h"

#include <RegStorageUnit.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace {

// A piece of a line must not end it: line breaks split the stored list into
// lines, and a NUL character ends its text.
QString OneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n' || c == QChar::Null)
            c = u' ';
    }
    return text;
}

} // namespace

QString TBasketLine::Text() const
{
    return BuildBasketLine(Name, FullNumber, Quantity, IdDetail);
}

QString BasketSettingName()
{
    return QStringLiteral("Details");
}

TStorageItem_Strings *RegBasket(TStorage &storage)
{
    return storage.Reg(BasketSettingName(), QStringList());
}

std::optional<TBasketLine> ParseBasketLine(const QString &line)
{
    // "A,B=C,12-3,2=77" splits at the last "=" into id 77 and the key "A,B=C,12-3,2"; its last two
    // commas then give quantity "2", number "12-3" and name "A,B=C".
    const qsizetype equals = line.lastIndexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    const QStringView idText = QStringView(line).mid(equals + 1);
    bool ok = false;
    const qint32 id = idText.toInt(&ok, 10);
    // toInt alone would also accept a plus sign or leading spaces, so the first character must be
    // a digit or a minus. An id beyond 32 bits fails through ok.
    if (!ok || idText.isEmpty() || (!idText.front().isDigit() && idText.front() != u'-'))
        return std::nullopt;

    const QStringView key = QStringView(line).left(equals);
    const qsizetype lastComma = key.lastIndexOf(u',');
    if (lastComma < 0)
        return std::nullopt;
    const qsizetype numberComma = key.left(lastComma).lastIndexOf(u',');
    if (numberComma < 0)
        return std::nullopt;

    TBasketLine result;
    // Names were once stored with a space after them.
    QStringView name = key.left(numberComma);
    while (name.endsWith(u' '))
        name.chop(1);
    result.Name = name.toString();
    result.FullNumber = key.mid(numberComma + 1, lastComma - numberComma - 1).toString();
    result.Quantity = key.mid(lastComma + 1).toString();
    result.IdDetail = id;
    return result;
}

QString BuildBasketLine(const QString &name, const QString &fullNumber, const QString &quantity,
                        qint32 idDetail)
{
    return QString(OneLine(name) % u',' % OneLine(fullNumber) % u',' % OneLine(quantity) % u'='
                   % QString::number(idDetail));
}

QString BuildBasketLine(const QString &name, const QString &fullNumber, int quantity, qint32 idDetail)
{
    return BuildBasketLine(name, fullNumber, QString::number(quantity), idDetail);
}

void SortBasketLinesByName(QList<TBasketLine> &lines)
{
    // The locale is fixed, so the order does not depend on the system's settings.
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(lines.begin(), lines.end(), [&collator](const TBasketLine &a, const TBasketLine &b) {
        return collator.compare(a.Name, b.Name) < 0;
    });
}

std::optional<int> BasketQuantity(const QString &quantity)
{
    // Rejects signs and leading spaces, which toInt would let through.
    if (quantity.isEmpty() || !quantity.front().isDigit())
        return std::nullopt;
    bool ok = false;
    const int value = quantity.toInt(&ok, 10);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

int FindBasketLine(const QStringList &lines, qint32 idDetail)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<TBasketLine> line = ParseBasketLine(lines.at(i));
        if (line && line->IdDetail == idDetail)
            return int(i);
    }
    return -1;
}

int AddDetailToBasket(QStringList &lines, qint32 idDetail, const QString &name, const QString &fullNumber)
{
    int quantity = 1;
    const int index = FindBasketLine(lines, idDetail);
    if (index >= 0) {
        // The dereference holds because FindBasketLine returns only lines that parse.
        const std::optional<int> stored = BasketQuantity(ParseBasketLine(lines.at(index))->Quantity);
        // A stored "2" becomes 3 and an unusable text leaves 1; the largest int stays as it is
        // instead of overflowing.
        if (stored)
            quantity = *stored < std::numeric_limits<int>::max() ? *stored + 1 : *stored;
        // Only the first line with this id is removed, and the detail moves to the end of the
        // list.
        lines.removeAt(index);
    }
    lines.append(BuildBasketLine(name, fullNumber, quantity, idDetail));
    return quantity;
}
