// The catalogue database schema: the SQL text and creating a database from it.
#pragma once

#include <QString>
#include <QStringList>

class TFbDatabase;

// How the text columns of a catalogue are declared: Windows-1251, as this
// program makes them, or with no character set, as older tools made them
// (their bytes are Windows-1251 all the same).
enum class TCatalogTextColumns { Win1251, NoCharacterSet };

// The schema script as it stands (isql syntax, with SET TERM for the PSQL
// bodies).
QString CatalogSchemaScript();
// The script with its text columns declared as given.
QString CatalogSchemaScript(TCatalogTextColumns columns);

// The script's statements in order, without terminators and without the
// SET TERM directives.
QStringList SplitSqlScript(const QString &script);

// Creates the tables, indexes, trigger and procedures on a connected, empty
// database. Raises EFbError.
void CreateCatalogSchema(TFbDatabase &database, TCatalogTextColumns columns = TCatalogTextColumns::Win1251);

// Creates a new catalogue database file at database.DatabaseName() through
// the embedded engine and builds the schema in it; the database stays
// connected. Raises EFbError (also when the file exists).
void CreateCatalogDatabase(TFbDatabase &database, TCatalogTextColumns columns = TCatalogTextColumns::Win1251);

// The same for a file path, with user SYSDBA; the database is closed again.
void CreateCatalogDatabase(const QString &path, TCatalogTextColumns columns = TCatalogTextColumns::Win1251);
