/*
 * Builds display strings from the fields of a query row. The row overload of NoticeDates only
 * fetches the two dates; the other overload composes the text, with DateText formatting each date
 * by the default QLocale.
 */
#include "HotSpotDetailText.h"

#include <FbField.h>

#include <QDate>
#include <QLocale>

QString FullPartNumber(const TFbRowSource &row)
{
    const auto piece = [&row](const char *name) { return row.FieldByName(QLatin1String(name)).AsString(); };
    // Codes 12, 34, 56 and 7 give "12-34-567"; the dashes stay even when pieces are empty.
    return QString(piece("CODE1") + u'-' + piece("CODE2") + u'-' + piece("CODE3") + piece("CODE4"));
}

QString DetailCaption(const TFbRowSource &row)
{
    const QString name = row.FieldByName(QStringLiteral("NAME")).AsString();
    const QString comment = row.FieldByName(QStringLiteral("COMMENT")).AsString();
    return comment.isEmpty() ? name : QString(name + u' ' + comment);
}

QString DateText(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString NoticeDates(const QDate &date1, const QDate &date2, const QString &from, const QString &until)
{
    QString text;
    if (date1.isValid())
        text = QString(from + DateText(date1));
    // Nothing is put between the two parts, so until has to bring its own leading space.
    if (date2.isValid())
        text += QString(until + DateText(date2));
    return text;
}

QString NoticeDates(const TFbRowSource &row, const QString &from, const QString &until)
{
    const auto date = [&row](const QString &name) {
        const TFbField field = row.FieldByName(name);
        return field.IsNull() ? QDate() : field.AsDate();
    };
    return NoticeDates(date(QStringLiteral("DATE1")), date(QStringLiteral("DATE2")), from, until);
}
