// The commands of a command list, one "Команда" form each, stacked.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;
class TCommands;
class TFrmCommand;

class TFrmCommands : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCommands(QWidget *parent = nullptr);

    // Shows the commands of list in order, in place of what was shown; the
    // list must outlive the form or be replaced.
    void SetCommands(TCommands *list);
    void RefreshInfo();
    TCommands *Commands() const { return FCommands; }
    // The command forms still open, in order.
    QList<TFrmCommand *> Forms() const;

    static constexpr int FormHeight = 62;

private:
    TCommands *FCommands = nullptr;
    QList<QPointer<TFrmCommand>> FForms;
    QScrollArea *FScroll = nullptr;
    QWidget *FContent = nullptr;
    QVBoxLayout *FStack = nullptr;
};
