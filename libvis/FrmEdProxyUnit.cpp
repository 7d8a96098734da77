/*
 * Edits proxy settings and checks them on request. The fields are plain text and switch values
 * passed through as they are; the port is examined only in Check, so GetParamPort may return text
 * that is no number. Check logs its steps and stops early on a bad port, otherwise it hands over
 * to RunTest in the base class.
 */
#include "FrmEdProxyUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

TFrmEdProxy::TFrmEdProxy(QWidget *parent) : TFrmEdConnection(parent)
{
    setWindowTitle(QStringLiteral("Настройки proxy-сервера"));
    EdEnabled = AddCheck({"Label1", QStringLiteral("Использовать Proxy:")}, "EdEnabled");
    EdHost = AddCombo({"Label2", QStringLiteral("Адрес Proxy-сервера:")}, "EdHost",
                      {QStringLiteral("192.168.1.1")});
    EdPort = AddCombo({"Label3", QStringLiteral("Порт HTTPS:")}, "EdPort",
                      {QStringLiteral("80"), QStringLiteral("3128")});
    // No user names are suggested; the call is still needed to create the user and password
    // fields.
    AddUserRows({});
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

void TFrmEdProxy::Check()
{
    LogClear();
    LogAdd(QStringLiteral("Установка конфигурации..."));
    bool isNumber = false;
    // Surrounding spaces are allowed: " 3128 " gives 3128. Empty text, letters and numbers too big
    // for an int leave isNumber false.
    const int port = GetParamPort().trimmed().toInt(&isNumber);
    if (!isNumber || port <= 0) {
        LogAdd(QStringLiteral("В параметре Порт должно быть целое положительное число!"));
        return;
    }
    // Reached only with a positive number, so 70000 gets this message while 0 and -5 get the one
    // above.
    if (port > 65535) {
        LogAdd(QStringLiteral("Порт должен быть не больше 65535!"));
        return;
    }
    // The port is checked even when the proxy is switched off; the switch only chooses the wording
    // here.
    LogAdd(GetParamEnabled() ? QStringLiteral("Подключение (через proxy)...")
                             : QStringLiteral("Подключение (без использования proxy)..."));
    RunTest();
}
