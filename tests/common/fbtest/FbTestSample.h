// Keys of the sample catalogue that TFbTestDatabase::LoadSample() loads
// (sample.sql shows the whole tree).
#pragma once

#include <QString>

namespace FbTestSample {

// Tree items.
inline constexpr int RootItem = 1; // "КамАЗ-5320", root, starts expanded
inline constexpr int EngineItem = 2; // "Двигатель", has document 1
inline constexpr int BlockItem = 3; // "Блок цилиндров"
inline constexpr int LinerItem = 4; // "Гильза цилиндра" below BlockItem, drawing 1
inline constexpr int HeadItem = 5; // "Головка цилиндров"
inline constexpr int ClutchItem = 6; // "Сцепление"
inline constexpr int HousingItem = 7; // "Картер сцепления", group 12, drawing 2
inline constexpr int LinerItem2 = 8; // the line of LinerItem again, below HeadItem
inline constexpr int ItemCount = 8;

// Dictionary lines.
inline constexpr int LinerLine = 4;
inline constexpr int HeadLine = 5;
inline constexpr int OptionBase = 20;
inline constexpr int OptionHeated = 21;

// Drawings and hot spots.
inline constexpr int LinerPicture = 1; // callouts 1, 2 and link spot 3 (to HeadLine)
inline constexpr int HousingPicture = 2;
inline constexpr int UntitledPicture = 3; // no dictionary line

// Details: 1 at spot 1 in both options, with two makers; 2 at spot 2, no
// maker; 3 on drawing 2.
inline constexpr int LinerDetail = 1;
inline constexpr int RingDetail = 2;
inline constexpr int HousingDetail = 3;

QString Script();

} // namespace FbTestSample
