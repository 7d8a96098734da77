#include "FrmCatalogUnit.h"

#include <HelpManager.h>
#include <KDialogs.h>
#include <PlexaActionTree.h>
#include <PlexaMenuPaths.h>
#include <PlexaUnit.h>
#include <PlexaView.h>

#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

namespace {

const QString kTitle = QStringLiteral("ВЕЛТ Каталог KQ");
constexpr int kIconSize = 24;
constexpr QSize kButtonSize(93, 30);

// Menus draw the 24-pixel icons of the host's image list.
class TMenuStyle : public QProxyStyle {
    Q_OBJECT

public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_SmallIconSize && qobject_cast<const QMenu *>(widget))
            return kIconSize;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Temporary documents go to a folder of this process only, in the user's
// runtime folder where there is one.
QString TempDocumentsTemplate()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/Catalog-docs-XXXXXX");
}

} // namespace

TFrmCatalog::TFrmCatalog(QWidget *parent)
    : QMainWindow(parent), FMenuStyle(new TMenuStyle), FTempDocuments(TempDocumentsTemplate())
{
    // A child of the window: it outlives the menus that use it.
    FMenuStyle->setParent(this);
    setObjectName(QStringLiteral("FrmCatalog"));
    setWindowTitle(QStringLiteral("Каталог"));
    resize(800, 600);

    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(true);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    setCentralWidget(ScrollBox1);

    TBView = new QToolBar(QStringLiteral("Вид"), this);
    TBView->setObjectName(QStringLiteral("TBView"));
    TBView->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TBView->setIconSize(QSize(kIconSize, kIconSize));
    TBView->setFloatable(false);
    TBView->setContentsMargins(3, 3, 3, 3);
    addToolBar(Qt::TopToolBarArea, TBView);
    TBView->hide();
}

TFrmCatalog::~TFrmCatalog()
{
    // Views belong to the application object; the window only hosts one.
    if (QWidget *view = ScrollBox1->takeWidget())
        view->setParent(nullptr);
}

QString TFrmCatalog::TempDocumentsPath() const
{
    return FTempDocuments.path();
}

void TFrmCatalog::BuildMainMenu(TPlexaActionTree &tree)
{
    TPlexaActionNode *node = tree.Find(PlexaMenu::MainMenu());
    if (!node)
        return;
    node->Children().CreateMenu(menuBar());
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        menu->setStyle(FMenuStyle);
}

void TFrmCatalog::BuildViewToolBar(TPlexaActionTree &tree)
{
    TPlexaActionNode *node = tree.Find(PlexaMenu::ViewToolBar());
    TBView->setVisible(node != nullptr);
    if (!node)
        return;
    node->Children().CreateToolButtons(TBView);
    for (QToolButton *button : TBView->findChildren<QToolButton *>()) {
        if (button->defaultAction() && !button->defaultAction()->isSeparator())
            button->setMinimumSize(kButtonSize);
    }
}

void TFrmCatalog::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    Q_EMIT Closed();
}

bool TFrmCatalog::FormCloseQuery()
{
    return ShowYesNoDialog(QStringLiteral("Завершить работу программы?"), mtConfirmation);
}

void TFrmCatalog::FormClose()
{
    RemoveTempDocuments();
}

void TFrmCatalog::RemoveTempDocuments()
{
    namespace fs = std::filesystem;
    if (!FTempDocuments.isValid())
        return;
    const fs::path folder = fs::path(QFile::encodeName(FTempDocuments.path()).toStdString());
    try {
        if (!fs::is_directory(folder))
            return;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
            if (entry.is_directory() || entry.path().extension() != ".mht")
                continue;
            std::error_code failed;
            if (!fs::remove(entry.path(), failed))
                break; // a document in use stays; that is no error
        }
    } catch (const fs::filesystem_error &) {
        ShowErrMessage(QStringLiteral("Ошибка удаления временных файлов из папки ") + FTempDocuments.path());
    }
}

TCatalogViewController::TCatalogViewController(TFrmCatalog &form) : FForm(form)
{
    RefreshTitle();
}

TCatalogViewController::~TCatalogViewController() = default;

QString TCatalogViewController::Title(const TPlexaViewClass *shown)
{
    return shown ? QString(kTitle + QStringLiteral(": ") + shown->GetViewName()) : kTitle;
}

void TCatalogViewController::RefreshTitle()
{
    FForm.setWindowTitle(Title(FCurrent ? FCurrentClass : nullptr));
}

TPlexaView *TCatalogViewController::ShowView(const TPlexaViewClass &viewClass)
{
    struct TTitleUpdate {
        TCatalogViewController &controller;
        ~TTitleUpdate() { controller.RefreshTitle(); }
    } titleUpdate {*this};

    TPlexaView *view = CreateView(viewClass);
    if (view != FCurrent) {
        CloseView();
        FCurrent = view;
        FCurrentClass = view ? &viewClass : nullptr;
        if (!view)
            return nullptr;
        QScrollArea *host = FForm.ScrollBox();
        view->setWindowFlags(Qt::Widget);
        host->setWidget(view);
        view->show();
    }
    // An unlinked controller makes no view.
    if (view)
        view->RefreshView();
    return view;
}

void TCatalogViewController::CloseView()
{
    if (FCurrent) {
        TPlexaView *view = FCurrent;
        FCurrent = nullptr;
        FCurrentClass = nullptr;
        view->hide();
        if (FForm.ScrollBox()->widget() == view)
            FForm.ScrollBox()->takeWidget();
        view->setParent(nullptr);
        view->ReleaseView();
        RefreshTitle();
    }
}

bool TCatalogViewController::ExitExecute(TPlexa &, QObject *)
{
    FForm.close();
    return true;
}

bool TCatalogViewController::HelpExecute(TPlexa &, QObject *)
{
    THelpManager::Instance().ShowTableOfContents();
    return true;
}

#include "FrmCatalogUnit.moc"
