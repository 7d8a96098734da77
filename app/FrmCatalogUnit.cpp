/*
 * Holds the main window and the controller that shows views in it. The window builds its menus and
 * tool bar from the action tree, fits the bar to its width and clears temporary documents on
 * closing. The controller puts one view at a time into the window's scroll box, and keeps the
 * title, the checked view button and the history in step with it. BuildMainMenu has to run before
 * BuildViewToolBar, and FollowHistory after both, because each looks at what the earlier ones
 * built.
 */
#include "FrmCatalogUnit.h"

#include <HelpManager.h>
#include <KDialogs.h>
#include <PlexaAction.h>
#include <PlexaActionTree.h>
#include <PlexaMenuPaths.h>
#include <PlexaUnit.h>
#include <PlexaView.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QOpenGLWidget>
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
// Ctrl+1 ... Ctrl+7: the views of the "Вид" menu.
constexpr int kViewKeys = 7;

// The view class an action shows; empty for other actions.
QString ViewClassOf(const TPlexaActionNode &node)
{
    return node.Action() ? node.Action()->ViewClassName() : QString();
}

// "Каталог (Ctrl+1)".
QString ToolTipWithKey(const QString &caption, const QKeySequence &key)
{
    return key.isEmpty() ? caption
                         : QStringLiteral("%1 (%2)").arg(caption, key.toString(QKeySequence::NativeText));
}

// Menus draw the 24-pixel icons of the host's image list.
class TMenuStyle : public QProxyStyle {
    Q_OBJECT

public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // Only menus get the larger size; for other widgets the base style decides.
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
    // QTemporaryDir replaces the six X characters with a unique ending, so two running programs do
    // not share a folder.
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
    // Lets the hosted view grow with the window instead of keeping its own size.
    ScrollBox1->setWidgetResizable(true);
    setCentralWidget(ScrollBox1);

    TBView = new QToolBar(QStringLiteral("Вид"), this);
    TBView->setObjectName(QStringLiteral("TBView"));
    TBView->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TBView->setIconSize(QSize(kIconSize, kIconSize));
    TBView->setFloatable(false);
    TBView->setContentsMargins(3, 3, 3, 3);
    addToolBar(Qt::TopToolBarArea, TBView);
    // Stays hidden until BuildViewToolBar finds entries for it in the tree.
    TBView->hide();

    // The document viewer's web view draws through OpenGL. Put into a window
    // that was first shown without it, it makes Qt replace the window's
    // native window (a new X window: a flicker, a lost place); a window that
    // holds such a child before it is first shown is made for it at once.
    // Only window systems have native windows (the off-screen platform of
    // the tests has none, and no OpenGL to draw them with).
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb" || platform.startsWith(u"wayland")) {
        auto *surface = new QOpenGLWidget(this);
        surface->setObjectName(QStringLiteral("WebViewSurface"));
        surface->hide();
    }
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
    // A style set on one widget does not reach its children, so each menu gets it; findChildren
    // also finds the nested ones.
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        menu->setStyle(FMenuStyle);
    if (TPlexaActionNode *views = node->Children().Find(PlexaMenu::ViewToolBar())) {
        int key = 0;
        for (TPlexaActionNode *view : views->Children()) {
            // The digit advances only for entries that show a view, so other entries use none up.
            // The first view gets Ctrl+1, the seventh Ctrl+7 and later ones no key.
            if (key < kViewKeys && !ViewClassOf(*view).isEmpty())
                view->GetAction()->setShortcut(QKeySequence(int(Qt::CTRL) | int(Qt::Key_1 + key++)));
        }
    }
}

// Finds the built actions by object name. An action of the program can have separate twins in a
// menu and on the bar, hence a list; one that sits in several menus is returned once.
QList<QAction *> TFrmCatalog::BuiltActions(const QString &actionName) const
{
    QList<QAction *> found;
    const auto collect = [&](const QList<QAction *> &actions) {
        for (QAction *action : actions) {
            if (action->objectName() == actionName && !found.contains(action))
                found << action;
        }
    };
    for (const QMenu *menu : menuBar()->findChildren<QMenu *>())
        collect(menu->actions());
    collect(TBView->actions());
    return found;
}

void TFrmCatalog::BuildViewToolBar(TPlexaActionTree &tree)
{
    TPlexaActionNode *node = tree.Find(PlexaMenu::ViewToolBar());
    TBView->setVisible(node != nullptr);
    if (!node)
        return;
    node->Children().CreateToolButtons(TBView);
    // The keys are those of the menu's twin of each action.
    QHash<QString, QKeySequence> keys;
    // BuildMainMenu has already set the Ctrl+digit keys, so they are collected here together with
    // those from the paths. The bar's own actions get them as tool tip text only.
    for (const QMenu *menu : menuBar()->findChildren<QMenu *>()) {
        for (const QAction *action : menu->actions()) {
            if (!action->shortcut().isEmpty())
                keys.insert(action->objectName(), action->shortcut());
        }
    }
    for (TPlexaActionNode *child : node->Children()) {
        QAction *action = child->UiAction();
        if (!action)
            continue;
        action->setToolTip(ToolTipWithKey(child->Caption(), keys.value(action->objectName())));
        // The class name is the key by which MarkShownView later finds the button to check.
        // Actions that show no view stay uncheckable.
        if (const QString viewClass = ViewClassOf(*child); !viewClass.isEmpty()) {
            action->setCheckable(true);
            FViewButtons.insert(viewClass, action);
        }
        if (auto *button = qobject_cast<QToolButton *>(TBView->widgetForAction(action))) {
            // Buttons marked image_only are left out of FCaptionedButtons, so FitViewToolBar never
            // gives them a caption.
            if (child->Option(QStringLiteral("image_only")))
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            else
                FCaptionedButtons << button;
        }
    }
    for (QToolButton *button : std::as_const(FCaptionedButtons)) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMinimumSize(kButtonSize);
    }
    // Measured while the captions are on. Taken after FitViewToolBar had removed them, the width
    // would be too small and the captions would return too early.
    FCaptionedToolBarWidth = TBView->sizeHint().width();
    FitViewToolBar();
}

void TFrmCatalog::MarkShownView(const QString &viewClassName)
{
    // Keys are never empty, so an empty name unchecks all the view buttons.
    for (auto it = FViewButtons.cbegin(); it != FViewButtons.cend(); ++it)
        it.value()->setChecked(it.key() == viewClassName);
}

void TFrmCatalog::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FitViewToolBar();
}

void TFrmCatalog::FitViewToolBar()
{
    // Zero means that the bar has not been built, as with resize events that come before
    // BuildViewToolBar.
    if (FCaptionedToolBarWidth == 0)
        return;
    // Button by button: the bar's own style would reach the buttons that
    // show their images only anyway.
    const bool captions = width() >= FCaptionedToolBarWidth;
    for (QToolButton *button : std::as_const(FCaptionedButtons)) {
        button->setToolButtonStyle(captions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        // The minimum of 93 × 30 has to be lifted as well, or buttons without captions would stay
        // as wide as before.
        button->setMinimumSize(captions ? kButtonSize : QSize(0, 0));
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
    // Emitted last, when the user has agreed and the temporary documents have been dealt with; a
    // refused close never gets here.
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
    // The folder may not have been created, in which case there is nothing to remove.
    if (!FTempDocuments.isValid())
        return;
    const fs::path folder = fs::path(QFile::encodeName(FTempDocuments.path()).toStdString());
    try {
        if (!fs::is_directory(folder))
            return;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
            // Subfolders and files with another extension are left alone.
            if (entry.is_directory() || entry.path().extension() != ".mht")
                continue;
            std::error_code failed;
            // This form of remove reports failure through the error code and does not throw; the
            // catch below serves the folder checks and the listing.
            if (!fs::remove(entry.path(), failed))
                break; // a document in use stays; that is no error
        }
    } catch (const fs::filesystem_error &) {
        ShowErrMessage(QStringLiteral("Ошибка удаления временных файлов из папки ") + FTempDocuments.path());
    }
}

TCatalogViewController::TCatalogViewController(TFrmCatalog &form)
    : FForm(form), FHistory(std::make_unique<TViewHistory>(*this, form))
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
    const TPlexaViewClass *shown = FCurrent ? FCurrentClass : nullptr;
    FForm.setWindowTitle(Title(shown));
    FForm.MarkShownView(shown ? shown->ClassName() : QString());
}

TPlexaView *TCatalogViewController::ShowView(const TPlexaViewClass &viewClass)
{
    // Its destructor refreshes the title on each way out of ShowView, including an exception from
    // CreateView or RefreshView.
    struct TTitleUpdate {
        TCatalogViewController &controller;
        ~TTitleUpdate() { controller.RefreshTitle(); }
    } titleUpdate {*this};

    TPlexaView *view = CreateView(viewClass);
    // Getting the current view back means that it is already in place, so it is only refreshed.
    if (view != FCurrent) {
        // The old view must leave the scroll box first, because QScrollArea::setWidget deletes the
        // widget it replaces.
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
    if (view) {
        view->RefreshView();
        FHistory->Shown(viewClass);
    }
    return view;
}

void TCatalogViewController::CloseView()
{
    if (FCurrent) {
        TPlexaView *view = FCurrent;
        // Cleared before the view is taken apart, so code called from here on already finds no
        // current view.
        FCurrent = nullptr;
        FCurrentClass = nullptr;
        view->hide();
        if (FForm.ScrollBox()->widget() == view)
            FForm.ScrollBox()->takeWidget();
        view->setParent(nullptr);
        // The view is not touched after this call; the controller has given up its hold on it.
        view->ReleaseView();
        RefreshTitle();
    }
}

bool TCatalogViewController::ExitExecute(TPlexa &, QObject *)
{
    // Closing goes through closeEvent, so the user is still asked. The result is true even when
    // the answer is no.
    FForm.close();
    return true;
}

bool TCatalogViewController::HelpExecute(TPlexa &, QObject *)
{
    THelpManager::Instance().ShowTableOfContents();
    return true;
}

void TCatalogViewController::FollowHistory()
{
    const QStyle *style = FForm.style();
    for (const auto &[name, icon] : {std::pair {QStringLiteral("Back"), QStyle::SP_ArrowBack},
                                     std::pair {QStringLiteral("Forward"), QStyle::SP_ArrowForward}}) {
        for (QAction *action : FForm.BuiltActions(name))
            action->setIcon(style->standardIcon(icon));
    }
    // The sender belongs to this controller, so the connection ends with it and the captured this
    // cannot outlive it.
    QObject::connect(FHistory.get(), &TViewHistory::Changed, &FForm, [this] { RefreshHistoryActions(); });
    // Sets the first state, since no change has been signalled yet.
    RefreshHistoryActions();
}

void TCatalogViewController::RefreshHistoryActions()
{
    for (QAction *action : FForm.BuiltActions(QStringLiteral("Back")))
        action->setEnabled(FHistory->CanGoBack());
    for (QAction *action : FForm.BuiltActions(QStringLiteral("Forward")))
        action->setEnabled(FHistory->CanGoForward());
}

bool TCatalogViewController::PrintExecute(TPlexa &, QObject *)
{
    return FCurrent && FCurrent->PrintPreview();
}

bool TCatalogViewController::FindExecute(TPlexa &, QObject *)
{
    QWidget *field = FCurrent ? FCurrent->SearchField() : nullptr;
    // A hidden field cannot take the focus, so the action reports that it did nothing.
    if (!field || !field->isVisible())
        return false;
    field->setFocus(Qt::ShortcutFocusReason);
    // A combo box that is not editable has no line edit. The pointer is then null, the next cast
    // gives null too, and no text is selected.
    if (auto *combo = qobject_cast<QComboBox *>(field))
        field = combo->lineEdit();
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
    return true;
}

bool TCatalogViewController::RefreshExecute(TPlexa &, QObject *)
{
    // Shows the current class again, which makes ShowView refresh the view. The reference is to
    // the class object itself, so it stays good when CloseView clears FCurrentClass.
    return FCurrentClass && ShowView(*FCurrentClass);
}

#include "FrmCatalogUnit.moc"
