// One kind's part of the local search index (details, catalogue items or
// manufacturers), built in memory by TQuickFindTableBuilder and read in
// place from the mapped file by TQuickFindTable.
//
// The rows are kept in the order they were read; their order for the rest
// of the matches (folded name, number key, id) is given by ordinals, a
// row's place in it. Names repeat a lot, so each distinct folded name
// ("fold") is stored once, sorted, and the rows of one fold are the run of
// ordinals foldStarts[f] up to foldStarts[f + 1]. The sections, in order:
//
//     rows         u32[rows]          the row of each ordinal
//     ids          i32[rows]          the row's id
//     number keys  strings[rows]      QuickFindNumberKey of the number, by
//                                     ordinal (searched through at once)
//     forms        strings[forms]     how numbers are shown: mostly their
//                                     key with separators put in, shared
//     numbers      u32[rows]          the row's form
//     texts        strings[texts]     distinct names and extra texts
//     name, extra  u32[rows] each     the row's texts (no extras when
//                                     none has one)
//     folds        strings[folds]     distinct folded names, sorted
//     foldStarts   u32[folds + 1]
//     byNumber     u32[rows]          ordinals by number key, then ordinal
//     words        strings[words]     distinct words of the folds, sorted
//     wordStarts   u32[words + 1]     where each word's folds begin in
//     wordFolds    u32[...]           the folds having the word, ascending
//     pairs        u64[1024]          which byte pairs occur in number keys
//
// Strings compare as UTF-8 bytes, which is the order of code points, so the
// orders agree with those of QuickFindLess for any text of the catalogue.
#pragma once

#include "QuickFindCatalogRows.h"
#include "QuickFindIndexFile.h"

#include <string>
#include <utility>
#include <vector>

// 64-bit words of the bitmap of byte pairs.
inline constexpr std::size_t QuickFindPairWords = 65536 / 64;

class TQuickFindTableBuilder {
public:
    void Add(const TQuickFindRow &row);
    // Sorts and makes the lookups; nothing can be added afterwards.
    void Finish();
    // After Finish.
    void Write(TQuickFindFileWriter &writer) const;

private:
    quint32 Text(QStringView text);

    // The rows as they came.
    std::vector<qint32> FIds;
    TQuickFindStringsBuilder FKeys;
    // How each row's number is shown, and the distinct ways.
    std::vector<quint32> FNumberForms;
    TQuickFindDistinctStrings FForms;
    std::string FNumber, FKey, FForm, FText;
    std::vector<quint32> FNames;
    // (row, parent id) of the rows that have a parent.
    std::vector<std::pair<quint32, qint32>> FParents;
    // (id, name text) of every row, listed or not.
    std::vector<std::pair<qint32, quint32>> FNamesById;

    TQuickFindDistinctStrings FTexts;
    // The fold of each text.
    std::vector<quint32> FTextFolds;
    TQuickFindDistinctStrings FFolds;

    // Made by Finish.
    std::vector<quint32> FOrder; // ordinal -> row
    std::vector<quint32> FExtras; // row -> text
    std::vector<quint32> FFoldOrder; // rank -> fold
    std::vector<quint32> FFoldStarts;
    std::vector<quint32> FByNumber;
    TQuickFindStringsBuilder FWords;
    std::vector<quint32> FWordStarts;
    std::vector<quint32> FWordFolds;
    std::vector<quint64> FPairs = std::vector<quint64>(QuickFindPairWords);
};

// A word typed, folded as names are, in UTF-8; with the number key of it
// when it may stand in the number instead of the name.
struct TQuickFindTypedWord {
    TQuickFindTypedWord(std::string text, std::string numberKey = {})
        : Text(std::move(text)), NumberKey(std::move(numberKey))
    {
    }

    std::string Text;
    std::string NumberKey;
};

class TQuickFindTable {
public:
    // Reads and checks the sections; raises EQuickFindFormat.
    explicit TQuickFindTable(TQuickFindFileReader &reader);

    // Ordinals of the first rows (at most n) of each rank's order: whose
    // number key is key; that begin with key and are longer; that contain
    // key but do not begin with it, within one field of the number shown
    // (oneField) or only across fields; whose folded name has a word
    // beginning with each of words (or, for a word with a number key, whose
    // number key has that) and whose number key does not begin with key.
    std::vector<quint32> Exact(std::string_view key, int n) const;
    std::vector<quint32> Prefix(std::string_view key, int n) const;
    std::vector<quint32> Inside(std::string_view key, bool oneField, int n) const;
    std::vector<quint32> Words(const std::vector<TQuickFindTypedWord> &words, std::string_view key,
                               int n) const;

    TQuickFindHit Hit(quint32 ordinal) const;
    std::size_t Size() const { return FRows.size(); }

private:
    std::string_view Key(quint32 ordinal) const { return FKeys.At(ordinal); }
    // The number as shown.
    std::string Number(quint32 ordinal) const;
    quint32 FoldOf(quint32 ordinal) const;
    // Whether the fold has a word that begins with typed.
    static bool NameHas(std::string_view fold, const std::string &typed);
    // The words beginning with prefix: [first, second).
    std::pair<std::size_t, std::size_t> WordRange(std::string_view prefix) const;

    std::span<const quint32> FRows;
    std::span<const qint32> FIds;
    TQuickFindStrings FKeys;
    TQuickFindStrings FForms;
    std::span<const quint32> FNumberForms;
    TQuickFindStrings FTexts;
    std::span<const quint32> FNames;
    std::span<const quint32> FExtras;
    TQuickFindStrings FFolds;
    std::span<const quint32> FFoldStarts;
    std::span<const quint32> FByNumber;
    TQuickFindStrings FWords;
    std::span<const quint32> FWordStarts;
    std::span<const quint32> FWordFolds;
    std::span<const quint64> FPairs;
};
