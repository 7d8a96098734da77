// A fresh catalogue database on a temporary file, for tests.
#pragma once

#include "CatalogSchema.h"
#include "FbDatabase.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <ostream>
#include <string>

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
    // The same with the text columns declared as given.
    explicit TFbTestDatabase(TCatalogTextColumns columns);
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
    void Create(const QString &directory, TCatalogTextColumns columns);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<TFbDatabase> m_database;
};

// Suites that must behave the same on both kinds of catalogue:
//   INSTANTIATE_TEST_SUITE_P(TextColumns, Suite, ::testing::ValuesIn(BothTextColumns), TTextColumnsName());
inline constexpr TCatalogTextColumns BothTextColumns[] = {TCatalogTextColumns::Win1251,
                                                          TCatalogTextColumns::NoCharacterSet};
inline const char *TextColumnsName(TCatalogTextColumns columns)
{
    return columns == TCatalogTextColumns::Win1251 ? "Win1251" : "NoCharacterSet";
}
inline void PrintTo(TCatalogTextColumns columns, std::ostream *out)
{
    *out << TextColumnsName(columns);
}
struct TTextColumnsName {
    template<class ParamInfo> std::string operator()(const ParamInfo &info) const
    {
        return TextColumnsName(info.param);
    }
};
