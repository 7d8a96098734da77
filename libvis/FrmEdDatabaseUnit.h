// "Настройки базы данных": an embeddable frame that edits a Firebird
// connection (client library, server, database, user, password) and checks
// it with the connection test the program supplies.
#pragma once

#include "FrmEdConnectionUnit.h"

class TFrmEdDatabase : public TFrmEdConnection {
    Q_OBJECT
public:
    explicit TFrmEdDatabase(QWidget *parent = nullptr);

    QString GetParamClientLib() const;
    void SetParamClientLib(const QString &lib);
    // The database in Firebird form: "server:path", or the path alone for a
    // local database.
    QString GetParamDBName() const;
    void SetParamDBName(const QString &name);
    // Adds name to the database list unless there; its index.
    int AddDBName(const QString &name);
    // The program's default password, put into an empty password box.
    void SetDefaultPassword(const QString &password);

    QComboBox *EdLib = nullptr;
    QComboBox *EdHost = nullptr;
    QComboBox *EdDB = nullptr;

protected:
    void Check() override;
};
