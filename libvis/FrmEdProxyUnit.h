// "Настройки proxy-сервера": an embeddable frame that edits an HTTPS proxy
// (on or off, address, port, user, password) and checks it with the
// connection test the program supplies.
#pragma once

#include "FrmEdConnectionUnit.h"

class TFrmEdProxy : public TFrmEdConnection {
    Q_OBJECT
public:
    explicit TFrmEdProxy(QWidget *parent = nullptr);

    bool GetParamEnabled() const;
    void SetParamEnabled(bool enabled);
    QString GetParamHost() const;
    void SetParamHost(const QString &host);
    QString GetParamPort() const;
    void SetParamPort(const QString &port);

    QCheckBox *EdEnabled = nullptr;
    QComboBox *EdHost = nullptr;
    QComboBox *EdPort = nullptr;

protected:
    // Stops before any connection unless the port is a number from 1 to
    // 65535.
    void Check() override;
};
