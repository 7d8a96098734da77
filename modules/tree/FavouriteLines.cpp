/*
 * Turns a favourite node into its stored line and back, refusing a line whose numbers are missing,
 * malformed or negative.
 */
#include "FavouriteLines.h"

#include <QStringList>

QString FavouriteLineText(const TFavouriteLine &line)
{
    return QString(QString::number(line.Depth) + u',' + QString::number(line.Target) + u'=' + line.Text);
}

std::optional<TFavouriteLine> ParseFavouriteLine(const QString &text)
{
    // The first "=" ends the numbers: "1,57=a=b" gives depth 1, target 57 and the text "a=b".
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    const QStringList numbers = text.left(equals).split(u',');
    if (numbers.size() != 2)
        return std::nullopt;
    TFavouriteLine line;
    bool depthOk = false;
    bool targetOk = false;
    line.Depth = numbers[0].toInt(&depthOk);
    line.Target = numbers[1].toInt(&targetOk);
    if (!depthOk || !targetOk || line.Depth < 0 || line.Target < 0)
        return std::nullopt;
    line.Text = text.mid(equals + 1);
    return line;
}
