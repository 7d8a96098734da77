// The index of the vehicle's groups and sub-groups: groups in bold, each
// followed by its sub-groups, with a quick highlighting search by name and a
// reminder of how a full part number is built. A double click on a row
// starts the detail search for its group number.
#pragma once

#include <PlexaView.h>

#include <QComboBox>
#include <QString>

class QTableWidget;
class QTimer;
class TPartsGroupPlugin;
class TQuickSearchMask;
class TTreeFramePanel;

class TFrmPartsGroup : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    explicit TFrmPartsGroup(TPartsGroupPlugin &plugin);

    static QString GetViewName() { return QStringLiteral("Указатели групп и подгрупп на автомобиль"); }

    // Reloads the list.
    void RefreshView() override;
    QWidget *SearchField() const override { return FEdFastSearch; }

    // Rebuilds the list from the table "groups": each top-level group, then
    // its sub-groups; deeper levels are left out. Raises EFbError, leaving
    // the rows read so far.
    void LoadGroup();

    TTreeFramePanel *TreeFrame() const { return FTreeFrame; }
    QWidget *LeftPanel() const { return FLeftPanel; }
    QComboBox *EdFastSearch() const { return FEdFastSearch; }
    QTableWidget *Groups() const { return FGroups; }
    QTimer *Timer1() const { return FTimer1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void FormShow() override;
    void GroupsDblClick();
    void EdFastSearchChange();
    void Timer1Timer();

private:
    QWidget *CreateLeftPanel();
    void CreateGroups();
    void AddRow(const QString &number, const QString &name, qint32 groupId);
    // Bold for groups; red for names that the quick search matches.
    void GroupsCustomDrawItem(int row, const TQuickSearchMask &highlight);
    void RepaintGroups();

    TPartsGroupPlugin &FPlugin;
    TTreeFramePanel *FTreeFrame = nullptr;
    QWidget *FLeftPanel = nullptr;
    QComboBox *FEdFastSearch = nullptr;
    QTableWidget *FGroups = nullptr;
    QTimer *FTimer1 = nullptr;
};
