// A fresh catalogue database on a temporary file, for tests.
#pragma once

#include "FbDatabase.h"

#include <QString>
#include <QVariantList>

#include <memory>

class QTemporaryDir;

// Creates a new database file with the catalogue schema through the
// embedded engine (a copy of one built once per process, so it is cheap)
// and deletes it on destruction. Database() is a connection of the fixture's
// own, opened on first use; other connections of the same process may open
// the file at the same time. Close() it before another process (a test
// server, isql-fb) opens the file.
class TFbTestDatabase {
public:
    // In a private temporary folder.
    TFbTestDatabase();
    // In the given folder (e.g. TFbTestServer::DataDir()).
    explicit TFbTestDatabase(const QString &directory);
    ~TFbTestDatabase();
    TFbTestDatabase(const TFbTestDatabase &) = delete;
    TFbTestDatabase &operator=(const TFbTestDatabase &) = delete;

    const QString &Path() const { return m_path; }
    TFbDatabase &Database();
    void Close();

    // Runs one statement with positional parameters ("?" or ":name" in
    // order of appearance) in a write transaction committed at once.
    void Exec(const QString &sql, const QVariantList &params = {});
    // Runs every statement of a data script (";" between statements) in one
    // write transaction.
    void ExecScript(const QString &script);
    // Loads the sample catalogue (FbTestSample.h describes it).
    void LoadSample();

    // Switches the database file's mode with gfix (closes Database() first).
    void SetReadOnly(bool readOnly);

    // A single value of the first row of a query (NULL as an invalid
    // variant, texts as QString); an invalid variant when there is no row.
    QVariant Value(const QString &sql, const QVariantList &params = {});

private:
    void Create(const QString &directory);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<TFbDatabase> m_database;
};
