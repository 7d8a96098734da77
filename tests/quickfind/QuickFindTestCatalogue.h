// The sample catalogue with the details the quick-find tests look for: part
// numbers written with separators and with Cyrillic look-alike letters, and
// a family of numbers that rank differently for one query.
#pragma once

#include <FbTestDatabase.h>
#include <QString>

namespace QuickFindTestCatalogue {

inline constexpr int ShaftDetail = 10; // "43101-1002000-", "Вал ведущий коробки передач"
inline constexpr int BracketDetail = 11; // "6520-КР1001-А0" in Cyrillic, "Кронштейн ёлочный опоры"
inline constexpr int ExactDetail = 12; // number key "12345"
inline constexpr int PrefixDetail = 13; // "123456"
inline constexpr int InsideDetail = 14; // "9912345", "Болт"
inline constexpr int NamedDetail = 15; // "Прокладка 12345-й серии"

// The sample rows and those above; character columns declared as the
// schema has them.
void Load(TFbTestDatabase &db);

} // namespace QuickFindTestCatalogue
