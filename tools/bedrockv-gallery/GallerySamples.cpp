/*
 * Prepares what the gallery's forms are shown with: a temporary folder tree with sample files,
 * registered as three folder entries, and a settings window with two connection frames. The frames
 * replace the real connection test with a simple check of what was entered, so no database or
 * proxy is contacted.
 */
#include "GallerySamples.h"

#include <BoldCaption.h>
#include <FrmEdDatabaseUnit.h>
#include <FrmEdProxyUnit.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Only the size matters, so the file is filled with one letter. A file that cannot be opened is
// left out without an error.
void WriteSample(const QString &fileName, int size)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(size, 'x'));
}

// Declared with Q_OBJECT in a source file, which is why the .moc file is included at the end.
class TSampleDatabaseFrame : public TFrmEdDatabase {
    Q_OBJECT
public:
    using TFrmEdDatabase::TFrmEdDatabase;

protected:
    bool TestConnection() override
    {
        const QString name = GetParamDBName();
        // The name equals the typed text only when nothing, such as a server, has been added to
        // it, so a difference means the database is not local.
        if (name != EdDB->currentText())
            throw std::runtime_error("Галерея подключается только к локальным базам");
        // A folder fails here too, not just a missing path. Both failures are thrown, so the
        // caller gets a text and not a bare false.
        if (!QFileInfo(name).isFile())
            throw std::runtime_error(QString(QStringLiteral("Файл не найден: ") + name).toStdString());
        return true;
    }
};

class TSampleProxyFrame : public TFrmEdProxy {
    Q_OBJECT
public:
    using TFrmEdProxy::TFrmEdProxy;

protected:
    // A disabled proxy passes whatever its host; an enabled one needs a host that is more than
    // spaces.
    bool TestConnection() override { return !GetParamEnabled() || !GetParamHost().trimmed().isEmpty(); }
};

} // namespace

TGallerySamples::TGallerySamples()
{
    const QString documents = FRoot.filePath(QStringLiteral("Документы"));
    const QString pictures = FRoot.filePath(QStringLiteral("Рисунки"));
    // The folders must exist first, because opening a file for writing does not create them.
    // QTemporaryDir removes the whole tree when the samples are destroyed.
    QDir().mkpath(documents);
    QDir().mkpath(pictures);
    WriteSample(documents + QStringLiteral("/Руководство.mht"), 482'133);
    WriteSample(documents + QStringLiteral("/Схема.mht"), 1'205'377);
    WriteSample(pictures + QStringLiteral("/Рисунок 1.gif"), 38'400);
    WriteSample(pictures + QStringLiteral("/Рисунок 2.gif"), 51'200);
    WriteSample(pictures + QStringLiteral("/Рисунок 3.tif"), 2'048'000);

    FTempDirs.AddNew(QStringLiteral("Справочные документы"), documents, QStringLiteral("*.mht"))
        ->SetBinding(QStringLiteral("Каталог"));
    // Several file masks go into one string, separated by line breaks.
    FTempDirs.AddNew(QStringLiteral("Рисунки"), pictures, QStringLiteral("*.gif\n*.tif"))
        ->SetBinding(QStringLiteral("Просмотр"));
    FTempDirs.AddNew(QStringLiteral("Отчёты"), QString(), QString());
}

QWidget *NewSettingsWindow(QWidget *parent)
{
    auto *window = new QWidget(parent, Qt::Window);
    // The window deletes itself when closed, so a caller must not use the returned pointer after
    // that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Настройки подключения"));
    window->resize(720, 330);

    auto *database = new TSampleDatabaseFrame;
    database->SetParamDBName(QStringLiteral("/var/lib/catalog/demo.fdb"));
    database->SetParamUserName(QStringLiteral("SYSDBA"));
    database->SetDefaultPassword(QStringLiteral("masterkey"));
    database->SetParamClientLib(QStringLiteral("libfbclient.so.2"));
    auto *proxy = new TSampleProxyFrame;
    proxy->SetParamEnabled(true);
    proxy->SetParamHost(QStringLiteral("proxy.local"));
    proxy->SetParamPort(QStringLiteral("3128"));

    // The frames stack at the top of the window, each under its caption.
    for (TFrmEdConnection *frame : std::initializer_list<TFrmEdConnection *> {database, proxy}) {
        QLabel *caption = BoldCaption(frame->windowTitle(), window);
        caption->setContentsMargins(6, 6, 6, 0);
        // Fits the caption to its text and margins before it is docked.
        caption->adjustSize();
        DockForm(caption, window, alTop);
        DockForm(frame, window, alTop);
    }
    return window;
}

#include "GallerySamples.moc"
