/*
 * Edits the parts of a Firebird connection and converts between the two fields for server and
 * database and the single name Firebird takes. GetParamDBName joins them and SetParamDBName splits
 * them, both treating the first item of EdHost as the local machine. Check clears the log and
 * leaves the test to the base class.
 */
#include "FrmEdDatabaseUnit.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const QString &LocalHost()
{
    static const QString text = QStringLiteral("Локальная база");
    return text;
}

} // namespace

TFrmEdDatabase::TFrmEdDatabase(QWidget *parent) : TFrmEdConnection(parent)
{
    setWindowTitle(QStringLiteral("Настройки базы данных"));
    EdLib = AddCombo({"Label1", QStringLiteral("Клиентская библиотека:")}, "EdLib",
                     {QStringLiteral("libfbclient.so.2"), QStringLiteral("libfbclient.so")});
    // The local entry must stay first: GetParamDBName compares with item 0 and SetParamDBName
    // selects index 0.
    EdHost = AddCombo({"Label2", QStringLiteral("Сервер базы данных:")}, "EdHost",
                      {LocalHost(), QStringLiteral("192.168.1.10")});
    EdDB = AddCombo({"Label3", QStringLiteral("База данных:")}, "EdDB", {});
    AddUserRows({QStringLiteral("sysdba")});
}

QString TFrmEdDatabase::GetParamClientLib() const
{
    return EdLib->currentText();
}

void TFrmEdDatabase::SetParamClientLib(const QString &lib)
{
    SetComboText(EdLib, lib);
}

QString TFrmEdDatabase::GetParamDBName() const
{
    const QString host = EdHost->currentText();
    // An empty server and the local entry, in any letter case, both give the path alone.
    if (host.isEmpty() || host.compare(EdHost->itemText(0), Qt::CaseInsensitive) == 0)
        return EdDB->currentText();
    return host + u':' + EdDB->currentText();
}

void TFrmEdDatabase::SetParamDBName(const QString &name)
{
    // Splits at the first colon: "srv:C:\a.fdb" gives "srv" and "C:\a.fdb", since the character
    // after that colon is "C". In "C:\a.fdb" a backslash follows it, so the whole name is local.
    const qsizetype colon = name.indexOf(u':');
    // "C:\..." is a local path with a drive letter.
    if (colon < 0 || name.mid(colon + 1, 1) == QLatin1String("\\")) {
        EdHost->setCurrentIndex(0);
        SetComboText(EdDB, name);
    } else {
        SetComboText(EdHost, name.left(colon));
        SetComboText(EdDB, name.mid(colon + 1));
    }
}

// Unlike SetComboText, leaves the displayed database text to the combo and returns the item's
// index, whether found or new.
int TFrmEdDatabase::AddDBName(const QString &name)
{
    const int index = EdDB->findText(name, Qt::MatchExactly);
    if (index >= 0)
        return index;
    EdDB->addItem(name);
    return EdDB->count() - 1;
}

void TFrmEdDatabase::SetDefaultPassword(const QString &password)
{
    // A password already entered or loaded is kept.
    if (EdPassword->text().isEmpty())
        EdPassword->setText(password);
}

void TFrmEdDatabase::Check()
{
    LogClear();
    LogAdd(QStringLiteral("Подключение..."));
    RunTest();
}
