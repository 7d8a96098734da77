// Texts of a detail at a hot spot, as the drawing view and the detail list
// show them, read from a row of det4spot joined with detail.
#pragma once

#include <QString>

class QDate;
class TFbRowSource;

// CODE1 "-" CODE2 "-" CODE3 followed directly by CODE4; a null piece is
// empty.
QString FullPartNumber(const TFbRowSource &row);
// NAME, and a space and COMMENT when there is a comment.
QString DetailCaption(const TFbRowSource &row);
// A date in the user's short date format.
QString DateText(const QDate &date);
// The notice dates: from + DATE1 when it is not null, then until + DATE2
// when it is not null; empty when both are null.
QString NoticeDates(const TFbRowSource &row, const QString &from, const QString &until);
// The same of two dates, each null when not set.
QString NoticeDates(const QDate &date1, const QDate &date2, const QString &from, const QString &until);
