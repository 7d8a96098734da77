// The names of the environment values the catalogue's modules share through
// the application object.
//
//     FCatItem(app.Env().Require<TEnvInteger>(PartsEnv::CatItem, this))
#pragma once

#include <QLatin1String>

namespace PartsEnv {

// The current node of the catalogue tree (TEnvInteger, an id_dictree).
inline constexpr QLatin1String CatItem {"CatItem"};
// The current detail (TEnvInteger, an id_detail).
inline constexpr QLatin1String Detail {"Detail"};
// The chosen reference document (TEnvInteger, an id_doc_mht).
inline constexpr QLatin1String Doc {"Doc"};
// The current manufacturer (TEnvInteger, an id_ent).
inline constexpr QLatin1String Ent {"Ent"};
// A pending detail search by group number (TEnvStrings).
inline constexpr QLatin1String Group {"Group"};
// The current hot spot of a drawing (TEnvInteger, an id_spot).
inline constexpr QLatin1String HotSpot {"HotSpot"};
// The option of the current detail at that hot spot (TEnvInteger, the
// id_option of its row): a detail may stand twice at one position.
inline constexpr QLatin1String DetOption {"DetOption"};
// The catalogue tree the tree views share (TEnvPartsTree).
inline constexpr QLatin1String PartsTree {"PartsTree"};

// Pending lists of chosen details, catalogue items and manufacturers
// (TEnvStrings) that the detail search, the catalogue search and the
// manufacturer view show when they are next shown.
inline constexpr QLatin1String DetailList {"DetailList"};
inline constexpr QLatin1String ItemList {"ItemList"};
inline constexpr QLatin1String EntList {"EntList"};

} // namespace PartsEnv
