// A plug-in module that uses the program the way a user does, for the
// restart test: once the program runs, it works with the basket, writes what
// it saw to the file named by BASKET_DRIVER_OUT and leaves through "Exit".
//
// BASKET_DRIVER_STEP=fill   adds details as the drawing view does, deletes
//                           one and changes a quantity in the basket view;
// BASKET_DRIVER_STEP=check  only looks.
//
// Report lines: "start:" and "end:" with each basket line before and after,
// "shown:" with each row of the basket view (name|number|quantity|id).
#include <BasketLine.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <PlexaModule.h>
#include <PlexaUnit.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

class TBasketDriver : public TPlexaPlugin {
public:
    void Start() override
    {
        QTimer::singleShot(0, qApp, [this] { Run(); });
    }

private:
    void Run()
    {
        TStorageItem_Strings *basket = RegBasket(Catalog->Storage());
        Report(QStringLiteral("start:"), basket->Value());
        const bool fill = qEnvironmentVariable("BASKET_DRIVER_STEP") == QLatin1String("fill");
        if (fill) {
            QStringList &lines = basket->EditValue();
            AddDetailToBasket(lines, 15, QStringLiteral("Болт М8, крепления, крышки"),
                              QStringLiteral("5320-3101-012А"));
            AddDetailToBasket(lines, 16, QStringLiteral("Шайба d=8"), QStringLiteral("Г-1-2"));
            AddDetailToBasket(lines, 15, QStringLiteral("Болт М8, крепления, крышки"),
                              QStringLiteral("5320-3101-012А"));
            AddDetailToBasket(lines, 17, QStringLiteral("Кольцо"), QStringLiteral("7-7-7"));
            AddDetailToBasket(lines, 18, QStringLiteral("Амортизатор"), QStringLiteral("1-1-1"));
        }
        Catalog->Actions().Execute(QStringLiteral("PartsDetail.Show"), nullptr);
        QTableWidget *list = nullptr;
        for (QWidget *widget : QApplication::allWidgets()) {
            if (widget->objectName() == QLatin1String("Details") && widget->isVisible())
                list = qobject_cast<QTableWidget *>(widget);
        }
        if (list && fill) {
            Press(list, 17, "BtnDel", [](const DialogRequest &) { return int(mrYes); });
            Press(list, 16, "BtnChange", [](const DialogRequest &request) {
                request.dialog->findChild<QLineEdit *>(QStringLiteral("EdQuan"))
                    ->setText(QStringLiteral("5"));
                request.dialog->findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
                return request.dialog->result();
            });
        }
        QStringList rows;
        for (int row = 0; list && row < list->rowCount(); ++row)
            rows << QString(list->item(row, 0)->text() + u'|' + list->item(row, 1)->text() + u'|'
                            + list->item(row, 2)->text() + u'|'
                            + list->item(row, 0)->data(Qt::UserRole).toString());
        Report(QStringLiteral("shown:"), rows);
        Report(QStringLiteral("end:"), basket->Value());
        if (list)
            list->window()->grab().save(
                QString(qEnvironmentVariable("BASKET_DRIVER_OUT") + QStringLiteral(".png")));

        const TDialogAnswererScope yes([](const DialogRequest &) { return int(mrYes); });
        Catalog->Actions().Execute(QStringLiteral("Exit"), nullptr);
    }

    // Selects the row of a detail and presses a button of the view, with its
    // dialogs answered.
    static void Press(QTableWidget *list, int idDetail, const char *button, TDialogAnswerer answer)
    {
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->item(row, 0)->data(Qt::UserRole).toInt() == idDetail)
                list->selectRow(row);
        }
        const TDialogAnswererScope scope(std::move(answer));
        list->window()->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    }

    static void Report(const QString &prefix, const QStringList &lines)
    {
        QFile file(qEnvironmentVariable("BASKET_DRIVER_OUT"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        for (const QString &line : lines)
            file.write(QString(prefix + line + u'\n').toUtf8());
    }
};

} // namespace

static const TPlexaModuleRegistrar registrar(QStringLiteral("BasketDriver"), Catalog,
                                             [](TPlexa &app) { app.Plugins().AddNew<TBasketDriver>(); });
