// A plug-in module that photographs the report preview as a user sees it:
// once the program runs it opens the drawing view on the catalogue's item
// whose drawing has the most callouts, opens the view's print menu, chooses
// "Иллюстрация и спецификация" there and photographs the screen (ImageMagick's
// import) with the drawing view alone, with the menu open, with the preview
// at whole page and at two pages, and exports the report to PDF; then it
// leaves through "Exit". The files go to the folder named by
// REPORT_SHOTS_DIR: drawing-view.png, print-menu.png, preview-whole-page.png,
// preview-two-pages.png and report.pdf.
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbAccess.h>
#include <FrmPartsReportsUnit.h>
#include <GuiEdge.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <PlexaModule.h>
#include <PlexaUnit.h>
#include <ReportPreview.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace {

const char *const ItemWithMostCallouts = "select first 1 t.id_dictree from dictree t"
                                         " join picture p on p.id_dicline = t.id_dicline"
                                         " join hot_spot hs on hs.id_pic = p.id_pic and hs.id_dicline is null"
                                         " group by t.id_dictree order by count(*) desc, t.id_dictree";

class TReportShots : public TPlexaPlugin {
public:
    void Start() override
    {
        QTimer::singleShot(1000, qApp, [this] { Run(); });
    }

private:
    void Run()
    {
        FShots = qEnvironmentVariable("REPORT_SHOTS_DIR");
        ShowDrawing();
        Settle(1500);
        if (QToolButton *print = Visible<QToolButton>(QStringLiteral("BtnPrint"))) {
            // The whole screen, as a user would have it.
            QWidget *window = print->window();
            window->move(0, 0);
            window->resize(window->screen()->availableSize());
            Settle(1000);
            Shoot(QStringLiteral("drawing-view.png"));
            QMenu *menu = print->menu();
            menu->popup(print->mapToGlobal(QPoint(0, print->height())));
            Settle(700);
            Shoot(QStringLiteral("print-menu.png"));
            QAction *both = nullptr;
            for (QAction *action : menu->actions())
                if (action->text() == QStringLiteral("Иллюстрация и спецификация"))
                    both = action;
            menu->hide();
            if (both)
                both->trigger();
        }
        Settle(1500);
        if (auto *reports = Visible<TFrmPartsReports>(QStringLiteral("FrmPartsReports"))) {
            reports->MScale1Page()->trigger();
            Settle(1000);
            Shoot(QStringLiteral("preview-whole-page.png"));
            reports->MScale2Pages()->trigger();
            Settle(1000);
            Shoot(QStringLiteral("preview-two-pages.png"));
            RunAtGuiEdge(
                [&] { reports->Preview()->ExportPdf(QDir(FShots).filePath(QStringLiteral("report.pdf"))); });
        }
        const TDialogAnswererScope yes([](const DialogRequest &) { return int(mrYes); });
        Catalog->Actions().Execute(QStringLiteral("Exit"), nullptr);
    }

    static void ShowDrawing()
    {
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery query(dm->Database(), dm->TrRead(), QString::fromUtf8(ItemWithMostCallouts));
        query.Exec();
        if (query.Eof())
            return;
        auto *item = dynamic_cast<TEnvInteger *>(Catalog->Env().Find(QStringLiteral("CatItem")));
        if (!item)
            return;
        item->SetValue(query.Fields(0).AsInteger());
        item->SetAssigned(true);
        Catalog->Actions().Execute(QStringLiteral("PartsHotSpot.TreeDblClick"), nullptr);
    }

    template<class T> static T *Visible(const QString &name)
    {
        for (QWidget *widget : QApplication::allWidgets())
            if (widget->objectName() == name && widget->isVisible())
                if (auto *found = qobject_cast<T *>(widget))
                    return found;
        return nullptr;
    }

    static void Settle(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
    }

    void Shoot(const QString &name) const
    {
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), QDir(FShots).filePath(name)});
    }

    QString FShots;
};

} // namespace

static const TPlexaModuleRegistrar registrar(QStringLiteral("ReportShots"), Catalog,
                                             [](TPlexa &app) { app.Plugins().AddNew<TReportShots>(); });
