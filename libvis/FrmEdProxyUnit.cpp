#include "FrmEdProxyUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

TFrmEdProxy::TFrmEdProxy(QWidget *parent)
    : TFrmEdConnection(parent)
{
    setWindowTitle(QStringLiteral("Настройки proxy-сервера"));
    EdEnabled = AddCheck({ "Label1", QStringLiteral("Использовать Proxy:") }, "EdEnabled");
    EdHost = AddCombo(
        { "Label2", QStringLiteral("Адрес Proxy-сервера:") }, "EdHost", { QStringLiteral("192.168.1.1") });
    EdPort = AddCombo({ "Label3", QStringLiteral("Порт HTTPS:") }, "EdPort",
        { QStringLiteral("80"), QStringLiteral("3128") });
    EdUser = AddCombo({ "Label4", QStringLiteral("Имя пользователя:") }, "EdUser", {});
    EdPassword = AddPassword({ "Label5", QStringLiteral("Пароль:") }, "EdPassword");
}

bool TFrmEdProxy::GetParamEnabled() const
{
    return EdEnabled->isChecked();
}

void TFrmEdProxy::SetParamEnabled(bool enabled)
{
    EdEnabled->setChecked(enabled);
}

QString TFrmEdProxy::GetParamHost() const
{
    return EdHost->currentText();
}

void TFrmEdProxy::SetParamHost(const QString &host)
{
    SetComboText(EdHost, host);
}

QString TFrmEdProxy::GetParamPort() const
{
    return EdPort->currentText();
}

void TFrmEdProxy::SetParamPort(const QString &port)
{
    SetComboText(EdPort, port);
}

QString TFrmEdProxy::GetParamUserName() const
{
    return EdUser->currentText();
}

void TFrmEdProxy::SetParamUserName(const QString &user)
{
    SetComboText(EdUser, user);
}

QString TFrmEdProxy::GetParamPassword() const
{
    return EdPassword->text();
}

void TFrmEdProxy::SetParamPassword(const QString &password)
{
    EdPassword->setText(password);
}

void TFrmEdProxy::Check()
{
    LogClear();
    LogAdd(QStringLiteral("Установка конфигурации..."));
    bool isNumber = false;
    const int port = GetParamPort().trimmed().toInt(&isNumber);
    if (!isNumber || port <= 0) {
        LogAdd(QStringLiteral("В параметре Порт должно быть целое положительное число!"));
        return;
    }
    if (port > 65535) {
        LogAdd(QStringLiteral("Порт должен быть не больше 65535!"));
        return;
    }
    LogAdd(GetParamEnabled() ? QStringLiteral("Подключение (через proxy)...")
                             : QStringLiteral("Подключение (без использования proxy)..."));
    RunTest();
}
