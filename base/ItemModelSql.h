// The model a catalogue item belongs to, as the lists beside the item name
// it: the deepest item on the way from the item (itself included) up to its
// root whose line is of the root's dictionary group. A catalogue whose roots
// are the models gives the root; one with a vehicle family at the root and
// its models below it gives the model under the family.
#pragma once

#include <QString>

// A scalar subquery, the value_ of the model's line, for the item whose
// id_dictree the SQL expression item gives (a column such as
// "dt.id_dictree", or a PSQL variable such as ":id_dictree").
QString ItemModelNameSql(const QString &item);
