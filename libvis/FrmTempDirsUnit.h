// "Временные файлы": a window that shows a program's temporary folders with
// the number and size of their files, opens them in the file browser and
// deletes their files. The folders belong to the program: a folder destroyed
// while the window shows it drops out of the list.
#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class QAction;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TTempDir;

class TFrmTempDirs : public QWidget {
    Q_OBJECT
public:
    explicit TFrmTempDirs(QWidget *parent = nullptr);

    // Shows folder in a new row unless it is shown already.
    void Add(TTempDir *folder);
    void Clear();
    // Measures every folder again.
    void RefreshInfo();

    QTreeWidget *ListView1 = nullptr;
    QAction *AOpen = nullptr;
    QAction *ADel = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QTimer *Timer1 = nullptr;

private:
    struct TShown {
        TTempDir *Folder;
        std::weak_ptr<const void> Alive;
    };

    // Takes out the rows of folders destroyed since they were added.
    void DropDestroyed();
    void RefreshItem(int row);
    QList<int> SelectedRows() const;
    void OpenSelected();
    void DeleteFiles(const QList<int> &rows);

    QList<TShown> FDirs;
};
