// The property panel of the drawing view: label rows and value rows in
// turn, the values bold, every value starting with four spaces.
#pragma once

#include <QTableWidget>

class TDetailPropList : public QTableWidget {
    Q_OBJECT

public:
    // The value rows; each one's label is the row above it.
    enum ValueRow {
        PositionRow = 1,
        FullNumberRow = 3,
        NameRow = 5,
        SparePartRow = 7,
        QuantityRow = 9,
        DescrRow = 11,
        NoticeRow = 13,
        DatesRow = 15,
        MakerRow = 17,
        RowCount = 18
    };
    // What opens every value.
    static QString Indent() { return QStringLiteral("    "); }

    explicit TDetailPropList(QWidget *parent = nullptr);

    QString Value(ValueRow row) const;
    void SetValue(ValueRow row, const QString &text);
    // Empties every value row.
    void ClearValues();

    // The texts of the rows that are selected or current, in row order, one
    // line each, with blanks and control characters trimmed off both ends;
    // "Не выбрана информация для копирования" when that leaves nothing.
    QString ChosenText() const;
};
