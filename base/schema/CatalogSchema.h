// The catalogue database schema: the SQL text and creating a database from it.
#pragma once

#include <QString>
#include <QStringList>

class TFbDatabase;

// The schema script as it stands (isql syntax, with SET TERM for the PSQL
// bodies).
QString CatalogSchemaScript();

// The script's statements in order, without terminators and without the
// SET TERM directives.
QStringList SplitSqlScript(const QString &script);

// Creates the tables, indexes, trigger and procedures on a connected, empty
// database. Raises EFbError.
void CreateCatalogSchema(TFbDatabase &database);

// Creates a new catalogue database file at database.DatabaseName() through
// the embedded engine and builds the schema in it; the database stays
// connected. Raises EFbError (also when the file exists).
void CreateCatalogDatabase(TFbDatabase &database);

// The same for a file path, with user SYSDBA; the database is closed again.
void CreateCatalogDatabase(const QString &path);
