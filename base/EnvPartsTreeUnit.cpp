#include "EnvPartsTreeUnit.h"

#include "EnvPartsTreeQueries.h"

#include <FbQuery.h>

#include <stdexcept>

// TEnvPartsTreeList --------------------------------------------------------------

TEnvPartsTreeList::~TEnvPartsTreeList() = default;

TEnvPartsTreeItem *TEnvPartsTreeList::Add(std::unique_ptr<TEnvPartsTreeItem> item)
{
    item->FParent = FOwnerItem;
    item->FQueries = &Queries();
    return TTypedObjectList<TEnvPartsTreeItem>::Add(std::move(item));
}

TEnvPartsTreeItem *TEnvPartsTreeList::AddItemFromDataset(const TFbRowSource &dataset)
{
    TEnvPartsTreeItem *item = Add(std::make_unique<TEnvPartsTreeItem>());
    item->LoadFromDataset(dataset);
    return item;
}

void TEnvPartsTreeList::LoadItems()
{
    TEnvPartsTreeQuery dataset(Queries());
    SetupDataset(dataset);
    for (dataset->Exec(); !dataset->Eof(); dataset->Next())
        AddItemFromDataset(*dataset);
}

void TEnvPartsTreeList::Reload()
{
    Clear();
    LoadItems();
}

TEnvPartsTreeItem *TEnvPartsTreeList::Find(qint32 idDicTree) const
{
    for (TEnvPartsTreeItem *item : *this) {
        if (item->ID_DICTREE() == idDicTree)
            return item;
        if (TEnvPartsTreeItem *found = item->Subitems().Find(idDicTree))
            return found;
    }
    return nullptr;
}

// TEnvPartsTreeRoot --------------------------------------------------------------

TEnvPartsTreeRoot::TEnvPartsTreeRoot()
    : TEnvPartsTreeList(nullptr), FQueries(std::make_unique<TEnvPartsTreeQueries>())
{
}

// The items go before the statements they were read with.
TEnvPartsTreeRoot::~TEnvPartsTreeRoot()
{
    Clear();
}

void TEnvPartsTreeRoot::SetupDataset(TEnvPartsTreeQuery &dataset) const
{
    dataset.SetSQL(TEnvPartsTreeQueries::RootSQL());
}

// TEnvPartsTreeSubitems ----------------------------------------------------------

void TEnvPartsTreeSubitems::SetupDataset(TEnvPartsTreeQuery &dataset) const
{
    dataset.SetSQL(TEnvPartsTreeQueries::ChildrenSQL());
    dataset->ParamByName(QStringLiteral("id_parent")).SetInteger(OwnerItem()->ID_DICTREE());
}

TEnvPartsTreeQueries &TEnvPartsTreeSubitems::Queries() const
{
    if (!OwnerItem()->FQueries)
        throw std::logic_error("a catalogue tree item that belongs to no list reads nothing");
    return *OwnerItem()->FQueries;
}

// TEnvPartsTreeItem --------------------------------------------------------------

TEnvPartsTreeItem::TEnvPartsTreeItem() : FSubitems(std::make_unique<TEnvPartsTreeSubitems>(this)) { }

TEnvPartsTreeItem::~TEnvPartsTreeItem() = default;

QString TEnvPartsTreeItem::DeletedText()
{
    return QStringLiteral("<Удалено>");
}

void TEnvPartsTreeItem::Set_ID_DICLINE(qint32 value)
{
    if (FID_DICLINE != value) {
        FID_DICLINE = value;
        FChanged = true;
    }
}

void TEnvPartsTreeItem::Set_ID_DICGROUP(qint32 value)
{
    if (FID_DICGROUP != value) {
        FID_DICGROUP = value;
        FChanged = true;
    }
}

void TEnvPartsTreeItem::Set_Value_(const QString &value)
{
    if (FValue_ != value) {
        FValue_ = value;
        FChanged = true;
    }
}

void TEnvPartsTreeItem::Set_Value2(const QString &value)
{
    if (FValue2 != value) {
        FValue2 = value;
        FChanged = true;
    }
}

void TEnvPartsTreeItem::LoadFromDataset(const TFbRowSource &dataset)
{
    FID_DICTREE = dataset.FieldByName(QStringLiteral("id_dictree")).AsInteger();
    Set_ID_DICLINE(dataset.FieldByName(QStringLiteral("id_dicline")).AsInteger());
    Set_ID_DICGROUP(dataset.FieldByName(QStringLiteral("id_dicgroup")).AsInteger());
    Set_Value_(dataset.FieldByName(QStringLiteral("value_")).AsString());
    Set_Value2(dataset.FieldByName(QStringLiteral("value2")).AsString());
    FSubitemsCount = dataset.FieldByName(QStringLiteral("subitems_cnt")).AsInteger();
    if (FFirstLoad) {
        FFirstLoad = false;
        SetExpanded(dataset.FieldByName(QStringLiteral("expanded")).AsInteger() > 0);
    }
}

void TEnvPartsTreeItem::RefreshFromDataset(const TFbRowSource &dataset)
{
    FChanged = false;
    LoadFromDataset(dataset);
}

void TEnvPartsTreeItem::Refresh()
{
    if (!FQueries)
        throw std::logic_error("a catalogue tree item that belongs to no list reads nothing");
    TEnvPartsTreeQuery dataset(*FQueries);
    dataset.SetSQL(TEnvPartsTreeQueries::ItemSQL());
    dataset->ParamByName(QStringLiteral("id_dictree")).SetInteger(FID_DICTREE);
    dataset->Exec();
    if (dataset->Eof()) {
        FValue2 = DeletedText();
        FChanged = true;
        return;
    }
    RefreshFromDataset(*dataset);
}

void TEnvPartsTreeItem::SetExpanded(bool expanded)
{
    if (FExpanded == expanded)
        return;
    FExpanded = expanded;
    if (!expanded) {
        FSubitems->Clear();
        return;
    }
    try {
        FSubitems->LoadItems();
    } catch (...) {
        FSubitems->Clear();
        FExpanded = false;
        throw;
    }
}

int TEnvPartsTreeItem::GetLevel() const
{
    int level = 0;
    for (const TEnvPartsTreeItem *item = this; item; item = item->FParent)
        ++level;
    return level;
}

// TEnvPartsTree ------------------------------------------------------------------

TEnvPartsTree::~TEnvPartsTree() = default;

void TEnvPartsTree::CreateOpt()
{
    FRoot = std::make_unique<TEnvPartsTreeRoot>();
}

TEnvPartsTreeItem *TEnvPartsTree::Locate(qint32 idDicTree)
{
    TEnvPartsTreeQuery path(FRoot->Queries());
    path.SetSQL(TEnvPartsTreeQueries::PathSQL());
    path->ParamByName(QStringLiteral("id_dictree")).SetInteger(idDicTree);
    TEnvPartsTreeList *list = FRoot.get();
    TEnvPartsTreeItem *item = nullptr;
    for (path->Exec(); list && !path->Eof(); path->Next()) {
        if (item)
            item->SetExpanded(true);
        item = list->Find(path->FieldByName(QStringLiteral("ID_DICTREE")).AsInteger());
        list = item ? &item->Subitems() : nullptr;
    }
    return item;
}
