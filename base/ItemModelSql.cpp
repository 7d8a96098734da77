/*
 * Builds the text of a subquery that climbs from an item to its root and picks the nearest node,
 * the item included, whose line shares the root's dictionary group.
 */
#include "ItemModelSql.h"

// Depth grows upward from 0 at the item, so ordering by it takes the lowest match. With root A and
// child B in group 1 and item C under B in group 2, the depths are C 0, B 1, A 2, and B wins. An
// unknown id gives null.
QString ItemModelNameSql(const QString &item)
{
    // Its own names, apart from any of the statement around it.
    return QStringLiteral(
               "(with recursive model_way (id_dictree, id_parent, depth) as ("
               "   select id_dictree, id_parent, 0 from dictree where id_dictree = %1"
               "   union all"
               "   select model_up.id_dictree, model_up.id_parent, model_way.depth + 1"
               "     from dictree model_up join model_way on model_up.id_dictree = model_way.id_parent)"
               " select first 1 model_line.value_ from model_way"
               "   join dictree model_item on model_item.id_dictree = model_way.id_dictree"
               "   join dicline model_line on model_line.id_dicline = model_item.id_dicline"
               "  where model_line.id_dicgroup = (select root_line.id_dicgroup from model_way root_way"
               "     join dictree root_item on root_item.id_dictree = root_way.id_dictree"
               "     join dicline root_line on root_line.id_dicline = root_item.id_dicline"
               "    where root_way.id_parent is null)"
               "  order by model_way.depth)")
        .arg(item);
}
