/*
 * Builds the tables of the search index from rows and searches them once they are read back. The
 * builder takes Add() for each row, then Finish() once, then Write(); the table's constructor
 * reads the sections in the order written and checks them, so the searches index without tests of
 * their own. Rows are numbered twice: as added, and by ordinal, their place by folded name, number
 * key and id. The searches return ordinals, which Hit() turns into rows. Exact and prefix searches
 * halve a list sorted by key, inner ones scan the key bytes, and word searches merge lists of
 * folds.
 */
#include "QuickFindTable.h"

#include "QuickFindText.h"

#include <queue>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace {

// The text in UTF-8 in out.
void SetUtf8(QStringView text, std::string &out)
{
    out.clear();
    QuickFindAppendUtf8(text, out);
}

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Calls take(word) for each word of a folded name (words joined by single
// spaces) until it returns true; whether one did.
template<class Take> bool AnyWord(std::string_view fold, Take take)
{
    while (!fold.empty()) {
        const std::size_t space = fold.find(' ');
        if (take(fold.substr(0, space)))
            return true;
        if (space == std::string_view::npos)
            break;
        fold.remove_prefix(space + 1);
    }
    return false;
}

std::size_t PairOf(char first, char second)
{
    // The casts keep a byte above 127 from turning negative where char is signed. The characters 1
    // and 2 give 0x3132, or 12594.
    return std::size_t(quint8(first)) << 8 | quint8(second);
}

// How a shown number is kept: most are their number key with separators
// put in, kept as where and which ("\1" then position and separator byte
// pairs), which is shared by many; any other as it is ("\2" then the
// number).
constexpr char FormOfKey = '\1';
constexpr char FormAsIs = '\2';

bool IsSeparatorByte(char c)
{
    return c == ' ' || c == '-' || c == '.' || c == '/';
}

// Walks number and key side by side: a byte equal to the key's next one is the key's, otherwise a
// separator is noted with its position in the number. For 12-345 with key 12345 the form is \1,
// then position 2 and the hyphen. Any other byte, a separator at position 256 or beyond (positions
// take one byte), or a key not used up at the end makes the number be kept as it is.
void SetNumberForm(std::string_view number, std::string_view key, std::string &form)
{
    form.assign(1, FormOfKey);
    std::size_t k = 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
        if (k < key.size() && number[i] == key[k]) {
            ++k;
        } else if (IsSeparatorByte(number[i]) && i < 256) {
            form.push_back(char(i));
            form.push_back(number[i]);
        } else {
            k = key.size() + 1;
            break;
        }
    }
    if (k != key.size()) {
        form.assign(1, FormAsIs);
        form.append(number);
    }
}

// Undoes SetNumberForm(): fills in key bytes until the separator's position in the number is
// reached, puts the separator, and ends with the rest of the key. With key 12345 and a hyphen at 2
// it writes 12, the hyphen, then 345.
std::string NumberOfForm(std::string_view form, std::string_view key)
{
    if (form.empty() || form.front() != FormOfKey)
        return std::string(form.empty() ? form : form.substr(1));
    std::string number;
    std::size_t k = 0;
    for (std::size_t i = 1; i + 1 < form.size(); i += 2) {
        const std::size_t at = quint8(form[i]);
        while (number.size() < at && k < key.size())
            number.push_back(key[k++]);
        number.push_back(form[i + 1]);
    }
    number.append(key.substr(k));
    return number;
}

// A row while the rows are sorted: the first 16 bytes of its number key,
// as two numbers, decide most comparisons.
struct TSortEntry {
    // Equal prefixes do not mean equal keys: longer keys may differ further on.
    quint64 Prefix[2];
    // The fold's rank in sorted order, not its number in the builder.
    quint32 Fold;
    quint32 Row;
};

// Bytes from..from + 7 of the key as a big-endian number, zeros past its end.
quint64 KeyBytes(std::string_view key, std::size_t from)
{
    // With the first byte highest, comparing the numbers compares the bytes: 12 becomes
    // 0x3132000000000000, below 123 with 0x3132330000000000.
    quint64 bytes = 0;
    for (std::size_t i = from; i < from + 8; ++i)
        bytes = bytes << 8 | (i < key.size() ? quint8(key[i]) : 0);
    return bytes;
}

// Sorts by Prefix, 16 bits at a time from the lowest (a stable radix sort).
void SortByPrefix(std::vector<TSortEntry> &entries)
{
    std::vector<TSortEntry> sorted(entries.size());
    std::vector<std::size_t> starts(65536 + 1);
    // Each pass keeps entries with equal digits in their order, so the least important digit goes
    // first: the second number is done before the first, which decides.
    for (int part = 1; part >= 0; --part) {
        for (int shift = 0; shift < 64; shift += 16) {
            const auto digit = [part, shift](const TSortEntry &entry) {
                return std::size_t(entry.Prefix[part] >> shift & 0xFFFF);
            };
            std::fill(starts.begin(), starts.end(), 0);
            // Counts go one place up, so that after the summing starts[d] is how many entries have
            // a smaller digit. Digits 5, 3, 5 give starts[3] = 0 and starts[5] = 1.
            for (const TSortEntry &entry : entries)
                ++starts[digit(entry) + 1];
            // All in one bucket: nothing to move.
            if (std::find(starts.begin(), starts.end(), entries.size()) != starts.end())
                continue;
            std::partial_sum(starts.begin(), starts.end(), starts.begin());
            for (const TSortEntry &entry : entries)
                sorted[starts[digit(entry)]++] = entry;
            entries.swap(sorted);
        }
    }
}

void CheckBelow(std::span<const quint32> values, std::size_t limit)
{
    if (std::any_of(values.begin(), values.end(), [limit](quint32 value) { return value >= limit; }))
        throw EQuickFindFormat("an index of the search index points outside");
}

void CheckStarts(std::span<const quint32> starts, std::size_t count, std::size_t end)
{
    if (starts.size() != count + 1 || starts.front() != 0 || starts.back() != end
        || !std::is_sorted(starts.begin(), starts.end()))
        throw EQuickFindFormat("a run of the search index is damaged");
}

// The strings are distinct and in ascending order, as they are looked up.
void CheckAscending(const TQuickFindStrings &strings)
{
    for (std::size_t i = 1; i < strings.Size(); ++i) {
        if (!(strings.At(i - 1) < strings.At(i)))
            throw EQuickFindFormat("a sorted list of the search index is out of order");
    }
}

} // namespace

// Gives the text's number, adding the text and its fold when it is new. FTextFolds gets an entry
// just for a new text, which keeps it parallel to FTexts; texts that fold alike share one fold.
quint32 TQuickFindTableBuilder::Text(QStringView view)
{
    SetUtf8(view, FText);
    bool added = false;
    const quint32 index = FTexts.Add(FText, &added);
    if (added) {
        FText.clear();
        QuickFindAppendFoldedUtf8(view, FText);
        FTextFolds.push_back(FFolds.Add(FText));
    }
    return index;
}

// An unlisted row leaves only its name, for rows that have it as their parent. A listed one adds
// an entry to each of FIds, FKeys, FNumberForms and FNames, so one row number serves all four.
void TQuickFindTableBuilder::Add(const TQuickFindRow &row)
{
    const quint32 name = Text(row.Name);
    FNamesById.emplace_back(row.Id, name);
    if (!row.Listed)
        return;
    // FIds.size() is this row's number only until its id is added below.
    if (row.Parent)
        FParents.emplace_back(quint32(FIds.size()), *row.Parent);
    FIds.push_back(row.Id);
    SetUtf8(row.Number, FNumber);
    FKey.clear();
    QuickFindAppendNumberKeyUtf8(row.Number, FKey);
    FKeys.Add(FKey);
    SetNumberForm(FNumber, FKey, FForm);
    FNumberForms.push_back(FForms.Add(FForm));
    FNames.push_back(name);
    const std::string_view key = FKey;
    // One bit for each pair of neighbouring bytes: the key 12 sets bit 50 of FPairs[196].
    for (std::size_t i = 1; i < key.size(); ++i) {
        const std::size_t pair = PairOf(key[i - 1], key[i]);
        FPairs[pair / 64] |= quint64(1) << (pair % 64);
    }
}

// Works out the orders and lists that Write() puts in the file. Called once, after the last Add():
// a second call would append the words to FWords again.
void TQuickFindTableBuilder::Finish()
{
    // Taken before the folds are counted, because the empty text can add a fold.
    const quint32 none = Text({});
    const std::size_t rows = FIds.size();
    const std::size_t folds = FFolds.Size();

    FFoldOrder.resize(folds);
    std::iota(FFoldOrder.begin(), FFoldOrder.end(), 0u);
    std::sort(FFoldOrder.begin(), FFoldOrder.end(),
              [this](quint32 a, quint32 b) { return FFolds.At(a) < FFolds.At(b); });
    // What the order needs is gone before the words are listed.
    {
        std::vector<quint32> foldRank(folds);
        for (std::size_t rank = 0; rank < folds; ++rank)
            foldRank[FFoldOrder[rank]] = quint32(rank);

        // The rows by number key, fold and id (byNumber): by the keys' first
        // bytes in linear time, then each run with the same first bytes by
        // whole keys. Taken fold by fold, in that order, they are the rows by
        // fold, number key and id: the ordinals.
        std::vector<TSortEntry> byKey(rows);
        for (std::size_t row = 0; row < rows; ++row)
            byKey[row] = {{KeyBytes(FKeys.At(row), 0), KeyBytes(FKeys.At(row), 8)},
                          foldRank[FTextFolds[FNames[row]]],
                          quint32(row)};
        SortByPrefix(byKey);
        for (auto run = byKey.begin(); run != byKey.end();) {
            const auto end = std::find_if(run, byKey.end(), [run](const TSortEntry &e) {
                return e.Prefix[0] != run->Prefix[0] || e.Prefix[1] != run->Prefix[1];
            });
            if (end - run > 1) {
                // The radix sort looks at neither fold nor id, so a run needs this even when its
                // keys are equal.
                std::sort(run, end, [this](const TSortEntry &a, const TSortEntry &b) {
                    const std::string_view keyA = FKeys.At(a.Row), keyB = FKeys.At(b.Row);
                    if (keyA != keyB)
                        return keyA < keyB;
                    return std::tie(a.Fold, FIds[a.Row]) < std::tie(b.Fold, FIds[b.Row]);
                });
            }
            run = end;
        }
        // A counting sort by fold. As byKey is walked in order, the rows of one fold stay by
        // number key and id. Folds 1, 0, 1 give FFoldStarts 0, 1, 3 and the ordinals 1, 0, 2; a
        // fold without listed rows gets an empty run.
        FFoldStarts.assign(folds + 1, 0);
        for (const TSortEntry &entry : byKey)
            ++FFoldStarts[entry.Fold + 1];
        std::partial_sum(FFoldStarts.begin(), FFoldStarts.end(), FFoldStarts.begin());
        FOrder.resize(rows);
        std::vector<quint32> ordinalOf(rows);
        std::vector<quint32> next(FFoldStarts.begin(), FFoldStarts.end() - 1);
        for (const TSortEntry &entry : byKey) {
            const quint32 ordinal = next[entry.Fold]++;
            FOrder[ordinal] = entry.Row;
            ordinalOf[entry.Row] = ordinal;
        }
        FByNumber.resize(rows);
        for (std::size_t i = 0; i < rows; ++i)
            FByNumber[i] = ordinalOf[byKey[i].Row];
    }

    // Each word's folds, ascending: the folds are visited in their order,
    // the words of each listed one after another (foldWords, ending at
    // foldEnds[rank]).
    std::unordered_map<std::string_view, quint32> wordIds;
    // These views, like the keys of wordIds, point into the bytes of FFolds, so no fold may be
    // added while they are in use.
    std::vector<std::string_view> words;
    std::vector<quint32> foldWords;
    std::vector<std::size_t> foldEnds(folds);
    for (std::size_t rank = 0; rank < folds; ++rank) {
        const std::size_t first = foldWords.size();
        AnyWord(FFolds.At(FFoldOrder[rank]), [&](std::string_view word) {
            const auto [at, added] = wordIds.try_emplace(word, quint32(words.size()));
            if (added)
                words.push_back(word);
            // A word repeated in one name is listed once, else its folds would not rise strictly,
            // which the table's constructor demands. Only this fold's words, from first on, are
            // searched.
            if (std::find(foldWords.begin() + qsizetype(first), foldWords.end(), at->second)
                == foldWords.end())
                foldWords.push_back(at->second);
            return false;
        });
        foldEnds[rank] = foldWords.size();
    }
    std::vector<quint32> wordOrder(words.size());
    std::iota(wordOrder.begin(), wordOrder.end(), 0u);
    std::sort(wordOrder.begin(), wordOrder.end(),
              [&words](quint32 a, quint32 b) { return words[a] < words[b]; });
    std::vector<quint32> wordRank(words.size());
    for (std::size_t rank = 0; rank < words.size(); ++rank) {
        wordRank[wordOrder[rank]] = quint32(rank);
        FWords.Add(words[wordOrder[rank]]);
    }
    // Another counting sort, by word. For the folds "bolt nut" (rank 0) and "nut" (rank 1),
    // FWordStarts is 0, 1, 3 and FWordFolds is 0, 0, 1: bolt has fold 0, nut has 0 and 1. Taking
    // the folds by rising rank makes each list ascending.
    FWordStarts.assign(words.size() + 1, 0);
    for (const quint32 word : foldWords)
        ++FWordStarts[wordRank[word] + 1];
    std::partial_sum(FWordStarts.begin(), FWordStarts.end(), FWordStarts.begin());
    FWordFolds.resize(foldWords.size());
    std::vector<quint32> next(FWordStarts.begin(), FWordStarts.end() - 1);
    std::size_t at = 0;
    for (std::size_t rank = 0; rank < folds; ++rank) {
        for (; at < foldEnds[rank]; ++at)
            FWordFolds[next[wordRank[foldWords[at]]]++] = quint32(rank);
    }

    // A row without a parent, or whose parent was never added, keeps the empty text.
    FExtras.assign(rows, none);
    if (!FParents.empty()) {
        std::sort(FNamesById.begin(), FNamesById.end());
        for (const auto &[row, parent] : FParents) {
            const auto found =
                std::lower_bound(FNamesById.begin(), FNamesById.end(), std::pair {parent, quint32(0)});
            if (found != FNamesById.end() && found->first == parent)
                FExtras[row] = found->second;
        }
    }
}

void TQuickFindTableBuilder::Write(TQuickFindFileWriter &writer) const
{
    writer.Add(FOrder);
    writer.Add(FIds);
    // Keys go by ordinal, so that a place in their bytes leads straight to the ordinal, as
    // Inside() needs.
    TQuickFindStringsBuilder keys;
    keys.Reserve(FKeys.Size(), FKeys.ByteSize());
    for (const quint32 row : FOrder)
        keys.Add(FKeys.At(row));
    keys.Write(writer);
    FForms.Strings().Write(writer);
    writer.Add(FNumberForms);
    FTexts.Strings().Write(writer);
    writer.Add(FNames);
    // No row has an extra text: none are kept.
    writer.Add(FParents.empty() ? std::vector<quint32>() : FExtras);
    // Written by rank, so a fold's number in the file is its rank, the number FWordFolds and
    // FFoldStarts use.
    FFolds.Strings().Write(writer, FFoldOrder);
    writer.Add(FFoldStarts);
    writer.Add(FByNumber);
    FWords.Write(writer);
    writer.Add(FWordStarts);
    writer.Add(FWordFolds);
    writer.Add(FPairs);
}

// Members are initialised in the order the class declares them, whatever this list says, so that
// order must match the sections of Write(). The string lists are views of the file's memory, which
// must stay mapped while the table is used.
TQuickFindTable::TQuickFindTable(TQuickFindFileReader &reader)
    : FRows(reader.Next<quint32>()),
      FIds(reader.Next<qint32>()),
      FKeys(TQuickFindStrings::Read(reader)),
      FForms(TQuickFindStrings::Read(reader)),
      FNumberForms(reader.Next<quint32>()),
      FTexts(TQuickFindStrings::Read(reader)),
      FNames(reader.Next<quint32>()),
      FExtras(reader.Next<quint32>()),
      FFolds(TQuickFindStrings::Read(reader)),
      FFoldStarts(reader.Next<quint32>()),
      FByNumber(reader.Next<quint32>()),
      FWords(TQuickFindStrings::Read(reader)),
      FWordStarts(reader.Next<quint32>()),
      FWordFolds(reader.Next<quint32>()),
      FPairs(reader.Next<quint64>())
{
    const std::size_t rows = FRows.size();
    if (FIds.size() != rows || FKeys.Size() != rows || FNumberForms.size() != rows || FNames.size() != rows
        || (FExtras.size() != rows && !FExtras.empty()) || FByNumber.size() != rows
        || FPairs.size() != QuickFindPairWords)
        throw EQuickFindFormat("the tables of the search index differ in length");
    CheckBelow(FRows, rows);
    CheckBelow(FNumberForms, FForms.Size());
    CheckBelow(FNames, FTexts.Size());
    CheckBelow(FExtras, FTexts.Size());
    CheckBelow(FByNumber, rows);
    CheckStarts(FFoldStarts, FFolds.Size(), rows);
    CheckStarts(FWordStarts, FWords.Size(), FWordFolds.size());
    CheckBelow(FWordFolds, FFolds.Size());
    // The orders the searches go by.
    CheckAscending(FFolds);
    CheckAscending(FWords);
    for (std::size_t i = 1; i < rows; ++i) {
        if (Key(FByNumber[i]) < Key(FByNumber[i - 1]))
            throw EQuickFindFormat("the numbers of the search index are out of order");
    }
    for (std::size_t word = 0; word < FWords.Size(); ++word) {
        const auto folds = FWordFolds.subspan(FWordStarts[word], FWordStarts[word + 1] - FWordStarts[word]);
        // Words() passes over a repeated fold only when it directly follows itself, so each list
        // must rise strictly.
        if (std::adjacent_find(folds.begin(), folds.end(), std::greater_equal<>()) != folds.end())
            throw EQuickFindFormat("the names of a word of the search index are out of order");
    }
}

// FByNumber has equal keys together, by fold and id, so the first n found are the first n in that
// order.
std::vector<quint32> TQuickFindTable::Exact(std::string_view key, int n) const
{
    std::vector<quint32> found;
    auto at = std::partition_point(FByNumber.begin(), FByNumber.end(),
                                   [this, key](quint32 ordinal) { return Key(ordinal) < key; });
    for (; at != FByNumber.end() && int(found.size()) < n && Key(*at) == key; ++at)
        found.push_back(*at);
    return found;
}

std::vector<quint32> TQuickFindTable::Prefix(std::string_view key, int n) const
{
    std::vector<quint32> found;
    // Less or equal, so rows with exactly this key are passed over. Among 11, 12, 123, 13 the key
    // 12 starts at 123 and stops at 13, as keys with a common beginning stand together.
    auto at = std::partition_point(FByNumber.begin(), FByNumber.end(),
                                   [this, key](quint32 ordinal) { return Key(ordinal) <= key; });
    for (; at != FByNumber.end() && int(found.size()) < n && Key(*at).starts_with(key); ++at)
        found.push_back(*at);
    return found;
}

// Scans the bytes of all keys in one go, then keeps the rows that have key past their beginning
// and for which QuickFindInOneField() answers oneField. Rows come by ordinal, so by folded name
// first, and each at most once, as the scan goes on at the next key.
std::vector<quint32> TQuickFindTable::Inside(std::string_view key, bool oneField, int n) const
{
    std::vector<quint32> found;
    if (key.empty())
        return found;
    // A key with a pair of bytes no number key has is in none of them.
    for (std::size_t i = 1; i < key.size(); ++i) {
        const std::size_t pair = PairOf(key[i - 1], key[i]);
        if (!(FPairs[pair / 64] >> (pair % 64) & 1))
            return found;
    }
    const char *const begin = FKeys.Bytes.data();
    const char *const end = begin + FKeys.Bytes.size();
    const char *from = begin;
    while (int(found.size()) < n) {
        const void *match = memmem(from, std::size_t(end - from), key.data(), key.size());
        if (!match)
            break;
        const std::size_t at = std::size_t(static_cast<const char *>(match) - begin);
        const std::size_t ordinal = FKeys.StringAt(at);
        const std::size_t start = FKeys.Starts[ordinal];
        const std::size_t next = FKeys.Starts[ordinal + 1];
        // The byte before next is the zero that ends this key, so a match within the key ends
        // before it.
        if (at + key.size() >= next) {
            // Runs into the next key.
            from = begin + at + 1;
            continue;
        }
        // memmem() gives the first match, so one at start means the number begins with key, which
        // Exact() and Prefix() cover.
        if (at != start
            && QuickFindInOneField(FromUtf8(key), FromUtf8(Key(quint32(ordinal))),
                                   FromUtf8(Number(quint32(ordinal))))
                == oneField)
            found.push_back(quint32(ordinal));
        from = begin + next;
    }
    return found;
}

// Gives the words beginning with prefix as the first and one past the last. Among bolt, bolts, nut
// the prefix bolt gives 0 and 2; with no such word both are equal.
std::pair<std::size_t, std::size_t> TQuickFindTable::WordRange(std::string_view prefix) const
{
    // The first word from first on for which after(word) is false (the
    // words are sorted, so after is true up to some word and false beyond).
    const auto firstNot = [this](std::size_t first, auto after) {
        std::size_t count = FWords.Size() - first;
        while (count > 0) {
            const std::size_t half = count / 2;
            if (after(FWords.At(first + half))) {
                first += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return first;
    };
    const std::size_t first = firstNot(0, [prefix](std::string_view word) { return word < prefix; });
    const std::size_t last =
        firstNot(first, [prefix](std::string_view word) { return word.starts_with(prefix); });
    return {first, last};
}

bool TQuickFindTable::NameHas(std::string_view fold, const std::string &typed)
{
    return AnyWord(fold, [&typed](std::string_view word) { return word.starts_with(typed); });
}

// Finds rows that have every typed word, at the beginning of a word of the name or, if it has a
// NumberKey, inside the number key. A word without a NumberKey is needed to lead: with none, the
// range stays empty and nothing is found.
std::vector<quint32> TQuickFindTable::Words(const std::vector<TQuickFindTypedWord> &words,
                                            std::string_view key, int n) const
{
    std::vector<quint32> found;
    if (words.empty())
        return found;
    // The typed word with the fewest folds of those that must be in the
    // name leads; the folds having it are merged from its words' lists in
    // ascending order, the others checked in the fold's text (and, for one
    // that may stand in the number instead, in each row's number key).
    std::pair<std::size_t, std::size_t> lead;
    std::size_t leadFolds = std::numeric_limits<std::size_t>::max();
    for (const TQuickFindTypedWord &word : words) {
        if (!word.NumberKey.empty())
            continue;
        const auto range = WordRange(word.Text);
        const std::size_t count = FWordStarts[range.second] - FWordStarts[range.first];
        if (count < leadFolds) {
            lead = range;
            leadFolds = count;
        }
    }
    // (fold, place in FWordFolds, end of that word's list)
    using TCursor = std::tuple<quint32, std::size_t, std::size_t>;
    // std::greater puts the smallest fold on top. Each list has one cursor here at a time, moved
    // on as it is taken.
    std::priority_queue<TCursor, std::vector<TCursor>, std::greater<>> merge;
    for (std::size_t word = lead.first; word < lead.second; ++word) {
        if (FWordStarts[word] < FWordStarts[word + 1])
            merge.emplace(FWordFolds[FWordStarts[word]], FWordStarts[word], FWordStarts[word + 1]);
    }
    std::optional<quint32> last;
    std::vector<std::string_view> inNumber;
    while (!merge.empty() && int(found.size()) < n) {
        const auto [fold, place, end] = merge.top();
        merge.pop();
        // The list's next fold goes in before the checks below, whose continue would otherwise
        // lose the rest of the list.
        if (place + 1 < end)
            merge.emplace(FWordFolds[place + 1], place + 1, end);
        // When bolt leads, a fold with both bolt and bolts comes up twice, one right after the
        // other. last is optional so that fold 0 is not taken for a repeat at the start.
        if (fold == last)
            continue;
        last = fold;
        // The words not in the name, which must then be in the number.
        inNumber.clear();
        const std::string_view name = FFolds.At(fold);
        const bool named = std::all_of(words.begin(), words.end(), [&](const TQuickFindTypedWord &word) {
            if (NameHas(name, word.Text))
                return true;
            inNumber.push_back(word.NumberKey);
            return !word.NumberKey.empty();
        });
        if (!named)
            continue;
        for (quint32 ordinal = FFoldStarts[fold]; ordinal < FFoldStarts[fold + 1] && int(found.size()) < n;
             ++ordinal) {
            const std::string_view number = Key(ordinal);
            // Rows whose number begins with key are left out, as Exact() and Prefix() give them;
            // an empty key leaves out none.
            if ((key.empty() || !number.starts_with(key))
                && std::all_of(inNumber.begin(), inNumber.end(),
                               [number](std::string_view part) { return number.find(part) != number.npos; }))
                found.push_back(ordinal);
        }
    }
    return found;
}

// The last fold that starts at or before ordinal: with starts 0, 2, 2, 5 ordinal 2 belongs to fold
// 2, and the empty fold 1 is passed over.
quint32 TQuickFindTable::FoldOf(quint32 ordinal) const
{
    return quint32(std::upper_bound(FFoldStarts.begin(), FFoldStarts.end(), ordinal) - FFoldStarts.begin())
        - 1;
}

std::string TQuickFindTable::Number(quint32 ordinal) const
{
    return NumberOfForm(FForms.At(FNumberForms[FRows[ordinal]]), Key(ordinal));
}

// Keys and folds go by ordinal, the other columns by row. Rank keeps its default here; QuickFind()
// sets it once the hit is checked.
TQuickFindHit TQuickFindTable::Hit(quint32 ordinal) const
{
    const quint32 row = FRows[ordinal];
    TQuickFindHit hit;
    hit.Id = FIds[row];
    hit.Number = FromUtf8(Number(ordinal));
    hit.Name = FromUtf8(FTexts.At(FNames[row]));
    if (!FExtras.empty())
        hit.Extra = FromUtf8(FTexts.At(FExtras[row]));
    hit.NumberKey = FromUtf8(Key(ordinal));
    hit.Folded = FromUtf8(FFolds.At(FoldOf(ordinal)));
    return hit;
}
