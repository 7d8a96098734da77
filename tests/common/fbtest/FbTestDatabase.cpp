/*
 * Gives each test a private database file by copying a prebuilt template, then runs SQL on it
 * through one lazily opened connection. Create() obtains the template, building it when absent,
 * and makes the copy. Exec(), ExecScript() and Value() go through Database(), which connects again
 * after a Close(), and each uses a transaction of its own. The connection has to be dropped before
 * the file is deleted or its mode is changed.
 */
#include "FbTestDatabase.h"

#include "CatalogSchema.h"
#include "FbQuery.h"
#include "FbTestSample.h"
#include "FbTransaction.h"
#include "TestRun.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// The schema is built once into a template beside the test executables
// (named after the script's digest, so a changed schema builds a new one);
// every test database starts as a copy of it.
QString TemplatePath(TCatalogTextColumns columns)
{
    const QString script = CatalogSchemaScript(columns);
    const QByteArray digest = QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha1);
    // The column kind has no part of its own in the name: it counts through the script text, so
    // two kinds share a template exactly when their scripts are equal.
    const QString file = QCoreApplication::applicationDirPath()
        + QStringLiteral("/fbtest-template-%1.fdb").arg(QString::fromLatin1(digest.toHex().left(12)));
    if (QFile::exists(file))
        return file;
    // Built under a name of its own, then moved in place whole: test
    // processes running at the same time never see half a template.
    const QString building = file + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    CreateCatalogDatabase(building, columns);
    // QFile::rename() does not overwrite, so it fails when another process put its template in
    // place first; that one has the same script digest and is used instead.
    if (!QFile::rename(building, file))
        QFile::remove(building);
    return file;
}

// Values go by position from 0: the first list entry fills the first parameter.
void BindAll(TFbQuery &query, const QVariantList &params)
{
    for (qsizetype i = 0; i < params.size(); ++i)
        query.Params(int(i)).SetValue(params.at(i));
}

} // namespace

TFbTestDatabase::TFbTestDatabase() : TFbTestDatabase(TCatalogTextColumns::Win1251) { }

TFbTestDatabase::TFbTestDatabase(TCatalogTextColumns columns)
    : m_dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/catalog-fbtest-XXXXXX")))
{
    if (!m_dir->isValid())
        throw std::runtime_error("cannot make a temporary folder for a test database");
    // An exception from here on still removes the folder, since m_dir is already a complete
    // member.
    Create(m_dir->path(), columns);
}

TFbTestDatabase::TFbTestDatabase(const QString &directory)
{
    Create(directory, TCatalogTextColumns::Win1251);
}

void TFbTestDatabase::Create(const QString &directory, TCatalogTextColumns columns)
{
    // Numbers run through the whole process, so several fixtures in one directory get
    // catalog-1.fdb, catalog-2.fdb and so on.
    static int serial = 0;
    m_path = QDir(directory).filePath(QStringLiteral("catalog-%1.fdb").arg(++serial));
    // A file of this name may remain from an earlier process, whose numbers also began at 1, and
    // QFile::copy() refuses to overwrite.
    QFile::remove(m_path);
    if (!QFile::copy(TemplatePath(columns), m_path))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(m_path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                              | QFileDevice::WriteGroup);
}

TFbTestDatabase::~TFbTestDatabase()
{
    // The connection goes before its file; m_dir, when set, is destroyed after this body and takes
    // the folder with it.
    m_database.reset();
    QFile::remove(m_path);
}

TFbDatabase &TFbTestDatabase::Database()
{
    if (!m_database) {
        m_database = std::make_unique<TFbDatabase>();
        m_database->SetDatabaseName(m_path);
        m_database->SetUserName(QStringLiteral("SYSDBA"));
    }
    // Runs on each call, not just the first, so that a connection ended by Close() is opened
    // again.
    m_database->Connect();
    return *m_database;
}

void TFbTestDatabase::Close()
{
    if (m_database)
        m_database->Disconnect();
}

void TFbTestDatabase::Exec(const QString &sql, const QVariantList &params)
{
    TFbDatabase &database = Database();
    TFbTransaction transaction(database, TFbTransaction::Mode::Write);
    TFbQuery query(database, transaction, sql);
    BindAll(query, params);
    query.Exec();
    transaction.Commit();
}

void TFbTestDatabase::ExecScript(const QString &script)
{
    TFbDatabase &database = Database();
    TFbTransaction transaction(database, TFbTransaction::Mode::Write);
    // If a statement throws, Commit() is not reached, so the script's earlier statements are not
    // committed either.
    for (const QString &statement : SplitSqlScript(script))
        database.ExecuteImmediate(statement, &transaction);
    transaction.Commit();
}

void TFbTestDatabase::LoadSample()
{
    ExecScript(FbTestSample::Script());
}

void TFbTestDatabase::SetReadOnly(bool readOnly)
{
    // The connection stays closed afterwards; the next call that needs Database() opens it in the
    // new mode.
    Close();
    // gfix runs the embedded engine too: it must share this process's lock
    // folder (FbPrepareEmbeddedEnvironment() chose it).
    FbPrepareEmbeddedEnvironment();
    const TTestRun gfix = TestRunProgram(
        QStringLiteral("gfix"),
        {QStringLiteral("-mode"), readOnly ? QStringLiteral("read_only") : QStringLiteral("read_write"),
         QStringLiteral("-user"), QStringLiteral("SYSDBA"), m_path},
        60000);
    // Covers a gfix that could not start or ran past the 60 seconds as well, since both leave the
    // exit code at -1.
    if (gfix.exitCode != 0)
        throw std::runtime_error("gfix failed: " + gfix.output.toStdString());
}

QVariant TFbTestDatabase::Value(const QString &sql, const QVariantList &params)
{
    TFbDatabase &database = Database();
    TFbTransaction transaction(database, TFbTransaction::Mode::Read);
    TFbQuery query(database, transaction, sql);
    BindAll(query, params);
    query.Exec();
    return query.Eof() ? QVariant() : query.Fields(0).AsVariant();
}
