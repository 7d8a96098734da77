/*
 * Registers every sample form as an entry with a factory, then turns the entries into a column of
 * buttons. A click goes to Open(), which runs the factory, shows the window it returns and brings
 * it to the front; main.cpp walks the same entries for --show and --screenshots. The factories run
 * after the constructor has ended and take their sample data from FSamples and FLive. A new entry
 * has to be added before the loop that makes the buttons, or it gets none.
 */
#include "GalleryWindow.h"

#include "GalleryDocument.h"
#include "GalleryPages.h"

#include <FrmAskMainFormCloseUnit.h>
#include <FrmCommandsUnit.h>
#include <FrmProgressUnit.h>
#include <FrmSchedulesUnit.h>
#include <FrmTempDirsUnit.h>
#include <GuiEdge.h>
#include <KDialogs.h>
#include <LogViewer.h>
#include <MessagesFrmUnit.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

TGalleryWindow::TGalleryWindow()
{
    setWindowTitle(QStringLiteral("Галерея форм BedrockV"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Готовые формы библиотеки с живыми примерами.\n"
                                            "Каждая кнопка открывает одну форму."),
                             this);
    layout->addWidget(intro);

    AddEntry(QStringLiteral("settings"), QStringLiteral("Настройки базы данных и proxy-сервера"),
             [this] { return NewSettingsWindow(this); });
    AddEntry(QStringLiteral("tempdirs"), QStringLiteral("Временные файлы"), [this] {
        auto *form = new TFrmTempDirs(this);
        for (TTempDir *folder : FSamples.TempDirs())
            form->Add(folder);
        return form;
    });
    AddEntry(QStringLiteral("document"), QStringLiteral("Документ"), [this] {
        auto *document = new TGalleryDocument(this);
        // A widget with a parent is drawn inside that parent unless it has the window flag; with
        // the flag it gets a window of its own, still owned by the gallery.
        document->setWindowFlag(Qt::Window);
        document->setAttribute(Qt::WA_DeleteOnClose);
        document->Text()->setPlainText(QStringLiteral("Каталог запчастей и сборочных единиц.\n"
                                                      "Измените текст и закройте окно: форма спросит, "
                                                      "сохранить ли документ."));
        // Comes after setPlainText(), so that the sample text itself does not count as an edit to
        // be saved.
        document->DocUnchange();
        return document;
    });
    AddEntry(QStringLiteral("pages"), QStringLiteral("Вкладки документов"), [this] {
        auto *pages = new TGalleryPages(this);
        pages->NewDocument(QStringLiteral("Первый документ: без изменений закрывается сразу."), false);
        pages->NewDocument(QStringLiteral("Второй документ изменён: при закрытии вкладки выберите «Отмена», "
                                          "и вкладка останется."),
                           true);
        return pages;
    });

    AddEntry(QStringLiteral("logviewer"), QStringLiteral("Просмотр журнала сообщений"), [this] {
        auto *viewer = new TFrmLogViewer(this);
        viewer->SetLogger(&FLive.Logger());
        viewer->SelectLastSessions(2);
        return viewer;
    });
    AddEntry(QStringLiteral("messages"), QStringLiteral("Сообщение"), [this] {
        FLive.Messages().DoMessage(TMessageType::mtInfo, QStringLiteral("Каталог обновлён"),
                                   QStringLiteral("Каталог обновлён: добавлено 12 деталей"));
        // The second from a worker thread, shown on the GUI thread, which
        // serves it while it waits.
        std::atomic<bool> sent {false};
        std::thread worker([this, &sent] {
            FLive.Messages().DoMessage(TMessageType::mtError, QStringLiteral("Ошибка обмена"),
                                       QStringLiteral("Рабочий поток: сервер обмена не отвечает"));
            sent = true;
        });
        // A bare join() would block the GUI thread while the worker waits for it to show the
        // message, and neither would go on. Each turn handles pending events for about 10 ms at
        // most, then looks at the flag again.
        while (!sent)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Still needed after the flag is set: destroying a joinable std::thread terminates the
        // program.
        worker.join();
        return MessagesFrm();
    });
    AddEntry(QStringLiteral("schedules"), QStringLiteral("Запланированные задания"), [this] {
        auto *window = new QWidget(this, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Запланированные задания"));
        window->resize(900, 480);
        // Made without a parent and placed by DockIn(). Title, size and deletion on close are set
        // on the outer window, since that is the one Open() shows.
        auto *form = new TFrmSchedules;
        form->DockIn(window);
        form->SetScheduler(&FLive.Scheduler());
        return window;
    });
    AddEntry(QStringLiteral("commands"), QStringLiteral("Команды"), [this] {
        auto *form = new TFrmCommands(this);
        form->setWindowFlag(Qt::Window);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->SetCommands(&FLive.Commands());
        return form;
    });
    AddEntry(QStringLiteral("progress"), QStringLiteral("Прогресс"), [this] {
        auto *window = new TFrmProgress(this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        FLive.Watch(window);
        return window;
    });
    AddEntry(QStringLiteral("askclose"), QStringLiteral("Подтверждение закрытия главного окна"), [this] {
        auto *dialog = new TFrmAskMainFormClose(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setModal(true);
        // Open() uses show(), which does not wait, so the answer arrives through finished(). mrYes
        // becomes mfcExit, mrNo becomes mfcMinimize and any other result mfcCancel. The constant
        // then indexes the texts, so their order must follow the constants' values.
        connect(dialog, &QDialog::finished, this, [this](int result) {
            const char *const answers[] = {"Отмена", "Выход", "Свернуть"};
            const int answer = result == mrYes ? mfcExit : result == mrNo ? mfcMinimize : mfcCancel;
            FAnswer->setText(QStringLiteral("Ответ: ") + QString::fromUtf8(answers[answer]));
        });
        return dialog;
    });

    for (const TGalleryEntry &entry : FEntries) {
        auto *button = new QPushButton(entry.caption, this);
        button->setObjectName(entry.id);
        // The entry is captured by value, so the handler does not depend on the loop's reference
        // into FEntries.
        connect(button, &QPushButton::clicked, this, GuiEdge([this, entry] { Open(entry); }));
        layout->addWidget(button);
    }
    // The askclose handler reads this pointer only when its dialog finishes, so setting it after
    // the entries are registered is early enough.
    FAnswer = new QLabel(this);
    layout->addWidget(FAnswer);
    layout->addStretch();
}

void TGalleryWindow::AddEntry(const QString &id, const QString &caption, std::function<QWidget *()> open)
{
    FEntries.append({id, caption, std::move(open)});
}

// Runs the factory anew on each call. The caller does not own the result, and a window with
// WA_DeleteOnClose is gone once closed, so a pointer kept beyond that should be a QPointer, as in
// TakeScreenshots().
QWidget *TGalleryWindow::Open(const TGalleryEntry &entry)
{
    QWidget *window = entry.open();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
