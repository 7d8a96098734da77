// The criteria of the detail search: the pieces of a full part number as the
// search fields hold them, and the detail query built from the fields.
//
// A full part number is code1 "-" code2 "-" code3 followed directly by
// code4. Field values use "*" (any run of characters) and "?" (any one
// character) as wildcards; every value reaches the database as a parameter.
//
//     TDetSearchQuery query;
//     query.AddName(QStringLiteral("болт"), foldedName); // name, in upper case, like '%БОЛТ%'
//     query.AddCode(TDetCode::Code1, QStringLiteral("21*"));
//     TFbQuery q(db, tr, query.Sql(100));                // at most 100 rows
//     query.Bind(q);
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class TFbQuery;

// The four pieces, in order; at most 5, 8, 2 and 2 characters.
enum class TDetCode { Code1, Code2, Code3, Code4 };
inline constexpr int DetCodeCount = 4;
inline constexpr std::array<int, DetCodeCount> DetCodeMaxLength {5, 8, 2, 2};
// The longest full number the search field takes.
inline constexpr int DetFullCodeMaxLength = 19;

using TDetCodes = std::array<QString, DetCodeCount>;

// s, or "*" when s is empty.
QString GetValCode(const QString &s);
// The full number the code fields stand for, an empty piece as "*".
QString ComposeFullCode(const TDetCodes &codes);
// The pieces of a typed full number: code1 up to the first "-" (all of it
// without one); code2 up to the next "-" (all of the rest without one); of
// what follows, code3 the first 2 characters and code4 the remainder.
TDetCodes SplitFullCode(const QString &fullCode);
// A piece as it stands when its field is left: s shorter than max, not
// empty and without "*" gets a "*" appended; longer than max, it is cut to
// max characters; otherwise it stays.
QString CheckValCode(const QString &s, int max);

// The detail query: every column of the details that meet all conditions,
// ordered by name.
class TDetSearchQuery {
public:
    // code is compared with the value: a pattern match when the value holds
    // "*" or "?", else equality.
    void AddCode(TDetCode code, const QString &value);
    // The full number computed from the row's pieces, compared likewise.
    void AddFullCode(const QString &value);
    // The upper-cased name matches the upper-cased value; a value without
    // "*" matches anywhere in the name. foldedName is the SQL of the name in
    // upper case (TSearchColumns::Folded of detail.name).
    void AddName(const QString &value, const QString &foldedName);

    // Only these details (id_detail); none for an empty list.
    void AddDetails(const QList<qint32> &ids);

    bool IsEmpty() const { return FConditions.isEmpty(); }
    // The statement for at most rows rows (rows > 0; one more than the
    // largest 32-bit value too).
    QString Sql(qint64 rows) const;
    // The conditions as a where clause (" where ..."); empty for none.
    QString Where() const;
    // The declarations of the parameters of Where() as the parameters of an
    // execute block ("v0 varchar(1000) = :v0"), in order.
    QStringList BlockParams() const;
    // Sets the parameters of a query prepared from Sql(), or of a block
    // with BlockParams().
    void Bind(TFbQuery &query) const;

private:
    void Add(const QString &expression, const QString &value);
    void AddCondition(const QString &expression, const QString &comparison, const QString &value);

    QStringList FConditions;
    QStringList FValues;
};
