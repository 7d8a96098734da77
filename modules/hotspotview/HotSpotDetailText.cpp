#include "HotSpotDetailText.h"

#include <FbField.h>

#include <QDate>
#include <QLocale>

QString FullPartNumber(const TFbRowSource &row)
{
    const auto piece = [&row](const char *name) { return row.FieldByName(QLatin1String(name)).AsString(); };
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

QString NoticeDates(const TFbRowSource &row, const QString &from, const QString &until)
{
    QString text;
    const TFbField date1 = row.FieldByName(QStringLiteral("DATE1"));
    if (!date1.IsNull())
        text = QString(from + DateText(date1.AsDate()));
    const TFbField date2 = row.FieldByName(QStringLiteral("DATE2"));
    if (!date2.IsNull())
        text += QString(until + DateText(date2.AsDate()));
    return text;
}
