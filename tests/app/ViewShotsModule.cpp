// A plug-in module that photographs every view after a search, as a user
// sees it (scripts/screenshots): once the program runs it fills the screen
// with the main window, puts a few details into the basket, and for each
// view shows it, types a search into its search field (or the quick find
// box) and photographs the screen with ImageMagick's import; then it leaves
// through "Exit". The pictures go to the folder named by VIEW_SHOTS_DIR,
// numbered in the order of the "Вид" and "Справка" menus.
#include <BasketLine.h>
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbAccess.h>
#include <GuiEdge.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <PartsEnvNames.h>
#include <PlexaAction.h>
#include <PlexaModule.h>
#include <PlexaUnit.h>
#include <PlexaView.h>
#include <RegStorageUnit.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

// Drives the running program by itself, as a plug-in the module registers when it loads. Start
// sets a timer, and Run then prepares the window, the basket and the current catalogue item before
// it walks through a table of views. Each entry executes an action, types its text through Search
// and has Shoot save the screen. All of it runs on the GUI thread, so Settle keeps the event loop
// turning between steps. Both queries use the connection and read transaction of DmPartsBase,
// which must be open by then.
const char *const ItemWithMostCallouts = "select first 1 t.id_dictree from dictree t"
                                         " join picture p on p.id_dicline = t.id_dicline"
                                         " join hot_spot hs on hs.id_pic = p.id_pic and hs.id_dicline is null"
                                         " group by t.id_dictree order by count(*) desc, t.id_dictree";
// In SQL a null operand makes the whole concatenation null, so both parts go through coalesce: a
// null code3 with code4 "A" gives "A". The order by id keeps the choice of six the same on the
// same data.
const char *const SomeDetails = "select first 6 d.id_detail, d.name, d.code1, d.code2, coalesce(d.code3, '') "
                                "|| coalesce(d.code4, '') as code3"
                                " from detail d"
                                " where d.name containing 'болт' order by d.id_detail";

class TViewShots : public TPlexaPlugin {
public:
    // Returns at once and lets the start-up go on; Run begins from the event loop 1.5 seconds
    // later. The timer holds this, so the plug-in object must still exist then.
    void Start() override
    {
        QTimer::singleShot(1500, qApp, [this] { RunAtGuiEdge([this] { Run(); }); });
    }

private:
    // The texts are UTF-8 because of the Russian words; the other strings are plain Latin-1 names.
    struct TShot {
        const char *file;
        const char *action; // shows the view
        const char *field; // the search field's object name; none: the view's own
        const char *text;
        bool enter; // the quick find shows its drop-down without
    };

    void Run()
    {
        FShots = qEnvironmentVariable("VIEW_SHOTS_DIR");
        QWidget *window = QApplication::activeWindow();
        // The active window may be null or some other window, so a visible top-level window named
        // FrmCatalog takes precedence.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->objectName() == u"FrmCatalog")
                window = top;
        }
        if (window) {
            // A maximized or full-screen state is left first, since the geometry below is meant
            // for a normal window.
            window->showNormal();
            window->setGeometry(window->screen()->availableGeometry());
        }
        // The basket and the drawing are set before the first view is shown, so that the views
        // find them already in place.
        FillBasket();
        ChooseDrawing();
        // Number 06 is absent here because the print preview, taken right after 02, uses it.
        const TShot shots[] = {
            {"01-catalogue.png", "PartsTree.Show", "EdQuickFind", "болт", false},
            {"02-drawing.png", "PartsHotSpot.Show", nullptr, "болт", true},
            {"03-detail-search.png", "PartsDetSearch.Show", "EdName", "болт", true},
            {"04-search.png", "PartsSearch.Show", nullptr, "болт", true},
            {"05-manufacturers.png", "PartsDetEnt.Show", "EdName", "*", true},
            {"07-basket.png", "PartsDetail.Show", nullptr, "болт", true},
            {"08-documents.png", "PartsDoc.Show", nullptr, "", false},
            {"09-groups.png", "PartsGroup.Show", nullptr, "двигатель", true},
            {"10-about.png", "PartsWelcome.Show", nullptr, "", false},
        };
        for (const TShot &shot : shots) {
            Catalog->Actions().Execute(QString::fromLatin1(shot.action), nullptr);
            Settle(1500);
            // The field is looked up only after the view has been shown, because both lookups
            // accept visible widgets only.
            Search(shot.field ? Visible(QString::fromLatin1(shot.field)) : ShownSearchField(),
                   QString::fromUtf8(shot.text), shot.enter);
            Settle(2500);
            Shoot(QString::fromLatin1(shot.file));
            // The quick find's list is closed before the next view.
            if (QWidget *dropDown = Visible(QStringLiteral("QuickFindDropDown")))
                dropDown->hide();
            // QByteArrayView compares the characters; comparing two const char pointers would
            // compare addresses.
            if (shot.file == QByteArrayView("02-drawing.png")) {
                // The print preview of the drawing and its parts list.
                if (TPlexaView *view = Shown())
                    view->PrintPreview();
                Settle(2500);
                Shoot(QStringLiteral("06-reports.png"));
            }
        }
        // Must be in place before "Exit", whose closing question would otherwise wait for a user.
        const TDialogAnswererScope yes([](const DialogRequest &) { return int(mrYes); });
        Catalog->Actions().Execute(QStringLiteral("Exit"), nullptr);
    }

    static TPlexaView *Shown()
    {
        for (TPlexaView *view : Catalog->Views()) {
            if (view->isVisible())
                return view;
        }
        return nullptr;
    }

    static QWidget *ShownSearchField()
    {
        const TPlexaView *view = Shown();
        return view ? view->SearchField() : nullptr;
    }

    // Types the text into the field as the keyboard would, then Enter when
    // asked.
    static void Search(QWidget *field, const QString &text, bool enter)
    {
        // An empty text leaves the view as it opened, as for the documents and about pictures.
        if (!field || text.isEmpty())
            return;
        field->setFocus();
        // Old text is removed directly, while the new text goes in as key events, so the widget's
        // key handling runs for each letter.
        if (auto *combo = qobject_cast<QComboBox *>(field))
            combo->clearEditText();
        else if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->clear();
        // sendEvent delivers before it returns, so an event on the stack is enough.
        const auto press = [field](int key, const QString &typed) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, key, Qt::NoModifier, typed);
                QApplication::sendEvent(field, &event);
            }
        };
        // Key code 0 is enough for a letter, since the edit inserts the event's text; "болт" makes
        // four press and release pairs.
        for (const QChar letter : text)
            press(0, QString(letter));
        if (enter)
            press(Qt::Key_Return, QString());
    }

    static void FillBasket()
    {
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery query(dm->Database(), dm->TrRead(), QString::fromUtf8(SomeDetails));
        query.Exec();
        TStorageItem_Strings *basket = RegBasket(Catalog->Storage());
        QStringList lines = basket->Value();
        for (; !query.Eof(); query.Next()) {
            QStringList number;
            for (const char *code : {"code1", "code2", "code3"}) {
                // Empty parts are skipped so that the join leaves no doubled dash: "740", "" and
                // "1002021" give "740-1002021".
                if (const QString part = query.FieldByName(QString::fromLatin1(code)).AsString();
                    !part.isEmpty())
                    number << part;
            }
            AddDetailToBasket(lines, query.FieldByName(QStringLiteral("id_detail")).AsInteger(),
                              query.FieldByName(QStringLiteral("name")).AsString(), number.join(u'-'));
        }
        // Stored once, after the loop, with the lines that were already in the basket kept.
        basket->SetValue(lines);
    }

    static void ChooseDrawing()
    {
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery query(dm->Database(), dm->TrRead(), QString::fromUtf8(ItemWithMostCallouts));
        query.Exec();
        auto *item = dynamic_cast<TEnvInteger *>(Catalog->Env().Find(PartsEnv::CatItem.Name));
        // Without a row, or without an integer variable of that name, the current item stays as it
        // is.
        if (query.Eof() || !item)
            return;
        item->Set(query.Fields(0).AsInteger());
    }

    // Visibility counts as well as the name, because a name can occur in more than one view: two
    // of the shots look for "EdName".
    static QWidget *Visible(const QString &name)
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (widget->objectName() == name && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    static void Settle(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        // The 20 ms sleep keeps the loop from spinning; a slow event handler can make the wait
        // longer than asked.
        while (timer.elapsed() < milliseconds) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
    }

    void Shoot(const QString &name) const
    {
        // Blocks until import has ended, so the screen is not changed by this program meanwhile.
        // The root window is taken, which includes pop-ups such as the quick find's list.
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), QDir(FShots).filePath(name)});
    }

    QString FShots;
};

} // namespace

static const TPlexaModuleRegistrar registrar(QStringLiteral("ViewShots"), Catalog,
                                             [](TPlexa &app) { app.Plugins().AddNew<TViewShots>(); });
