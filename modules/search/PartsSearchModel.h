// The result list of the catalogue search: one row per place, with the
// columns "Название", "Доп.", "Группа", "Модель" (the place's root item) and
// "Категория" and the place's
// id_dictree under Qt::UserRole. Rows that match the additional criterion
// are drawn in red.
#pragma once

#include "PartsSearchQuery.h"

#include <QuickSearchMask.h>

#include <QAbstractTableModel>

#include <vector>

class TPartsSearchModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, ExtraColumn, GroupColumn, ModelColumn, CategoryColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void SetPlaces(std::vector<TPartsSearchPlace> places);
    void Clear() { SetPlaces({}); }
    // Adds the places at the end, leaving places empty.
    void AppendPlaces(std::vector<TPartsSearchPlace> &places);
    const std::vector<TPartsSearchPlace> &Places() const { return FPlaces; }
    // The first row of that place, or -1.
    int FindRow(qint32 idDicTree) const;

    // The additional criterion; an inactive mask colours nothing.
    void SetMarkMask(const TQuickSearchMask &mask);
    // Whether the row's name, its other texts or its id_dictree match the
    // additional criterion.
    bool Marked(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TPartsSearchPlace> FPlaces;
    TQuickSearchMask FMask {QString()};
};
