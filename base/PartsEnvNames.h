// The environment values the catalogue's modules share through the
// application object, each named with its class.
//
//     FCatItem(app.Env().Require(PartsEnv::CatItem, this))
#pragma once

#include <PlexaEnv.h>

class TEnvInteger;
class TEnvPartsTree;
class TEnvStrings;

namespace PartsEnv {

// The current node of the catalogue tree (an id_dictree).
inline constexpr TEnvKey<TEnvInteger> CatItem {"CatItem"};
// The current detail (an id_detail).
inline constexpr TEnvKey<TEnvInteger> Detail {"Detail"};
// The chosen reference document (an id_doc_mht).
inline constexpr TEnvKey<TEnvInteger> Doc {"Doc"};
// The current manufacturer (an id_ent).
inline constexpr TEnvKey<TEnvInteger> Ent {"Ent"};
// A pending detail search by group number.
inline constexpr TEnvKey<TEnvStrings> Group {"Group"};
// The current hot spot of a drawing (an id_spot).
inline constexpr TEnvKey<TEnvInteger> HotSpot {"HotSpot"};
// The option of the current detail at that hot spot (the id_option
// of its row): a detail may stand twice at one position.
inline constexpr TEnvKey<TEnvInteger> DetOption {"DetOption"};
// The catalogue tree the tree views share.
inline constexpr TEnvKey<TEnvPartsTree> PartsTree {"PartsTree"};

// Pending lists of chosen details, catalogue items and manufacturers
// that the detail search, the catalogue search and the
// manufacturer view show when they are next shown.
inline constexpr TEnvKey<TEnvStrings> DetailList {"DetailList"};
inline constexpr TEnvKey<TEnvStrings> ItemList {"ItemList"};
inline constexpr TEnvKey<TEnvStrings> EntList {"EntList"};

} // namespace PartsEnv
