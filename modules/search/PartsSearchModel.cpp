/*
 * Keeps the found places in one vector and serves them to a view as a flat, read-only table, where
 * a place's index in the vector is its row number. The vector is either replaced whole or grown at
 * its end, each time between the model's begin and end calls, so that attached views stay in step.
 * The additional mask hides no row: it only decides the text colour, worked out anew whenever a
 * view asks for it.
 */
#include "PartsSearchModel.h"

#include <DmPartsBaseUnit.h>

#include <QBrush>

#include <iterator>

void TPartsSearchModel::SetPlaces(std::vector<TPartsSearchPlace> places)
{
    beginResetModel();
    FPlaces = std::move(places);
    endResetModel();
}

void TPartsSearchModel::AppendPlaces(std::vector<TPartsSearchPlace> &places)
{
    if (places.empty())
        return;
    // Qt wants the last row inclusive: with 50 rows held and 3 new ones, rows 50 to 52 are
    // announced. An empty batch would put the last row before the first, hence the return above.
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(places.size()) - 1);
    FPlaces.insert(FPlaces.end(), std::make_move_iterator(places.begin()),
                   std::make_move_iterator(places.end()));
    endInsertRows();
    // The moved-from elements still count in the vector, so it is emptied before the caller fills
    // it again.
    places.clear();
}

int TPartsSearchModel::FindRow(qint32 idDicTree) const
{
    for (std::size_t row = 0; row < FPlaces.size(); ++row) {
        if (FPlaces[row].IdDicTree == idDicTree)
            return static_cast<int>(row);
    }
    return -1;
}

void TPartsSearchModel::SetMarkMask(const TQuickSearchMask &mask)
{
    FMask = mask;
    // Only the colour depends on the mask, so only that role is announced. An empty table has no
    // corner cells to name.
    if (!FPlaces.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::ForegroundRole});
}

bool TPartsSearchModel::Marked(int row) const
{
    if (!FMask.IsActive() || row < 0 || row >= rowCount())
        return false;
    const TPartsSearchPlace &place = FPlaces[static_cast<std::size_t>(row)];
    for (const QString &text : {place.Name, place.Extra, place.Group, place.Model, place.Category,
                                QString::number(place.IdDicTree)}) {
        if (FMask.Matches(text))
            return true;
    }
    return false;
}

int TPartsSearchModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(FPlaces.size());
}

int TPartsSearchModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TPartsSearchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TPartsSearchPlace &place = FPlaces[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case NameColumn:
            return place.Name;
        case ExtraColumn:
            return place.Extra;
        case GroupColumn:
            return place.Group;
        case ModelColumn:
            return place.Model;
        case CategoryColumn:
            return place.Category;
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (index.column() == NameColumn) {
            TDmPartsBase *dm = DmPartsBase();
            // Image 0 counts as none for the group, and the open group image takes its place.
            const int image = dm->GetImageIndex(place.IdDicGroup);
            return dm->TreeIcons().Icon(image ? image : TDmPartsBase::OpenGroupImage);
        }
        return {};
    case Qt::ForegroundRole:
        return Marked(index.row()) ? QVariant(QBrush(Qt::red)) : QVariant();
    case Qt::UserRole:
        return place.IdDicTree;
    default:
        return {};
    }
}

QVariant TPartsSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Название");
    case ExtraColumn:
        return QStringLiteral("Доп.");
    case GroupColumn:
        return QStringLiteral("Группа");
    case ModelColumn:
        return QStringLiteral("Модель");
    case CategoryColumn:
        return QStringLiteral("Категория");
    default:
        return {};
    }
}
