// Matching and ranking of the quick find, over the catalogue database
// straight and over the local index built from it: both must give the same
// rows in the same order.
#include "QuickFindTestCatalogue.h"

#include <DmPartsBaseUnit.h>
#include <FbQuery.h>
#include <FbTestSample.h>
#include <FbTransaction.h>
#include <QuickFindDirect.h>
#include <QuickFindDirectSearch.h>
#include <QuickFindIndex.h>
#include <QuickFindIndexer.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

using namespace QuickFindTestCatalogue;

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// The key drops separators, turns letters to upper case and maps Cyrillic letters that look Latin
// to their Latin twins. Two spellings of one number therefore compare equal as plain strings:
// "6520-КР1001-А0" and "6520-kp1001-a0" both become "6520KP1001A0".
TEST(QuickFindText, NumberKeysIgnoreSeparatorsCaseAndLookAlikes)
{
    for (const char *typed :
         {"43101-1002000", "431011002000", "43101 1002000", "43101.1002/000", " 43101-1002000 "})
        EXPECT_EQ(QuickFindNumberKey(S(typed)), S("431011002000")) << typed;
    // "КР" and "А" in Cyrillic, then Latin, then mixed.
    for (const char *typed : {"6520-КР1001-А0", "6520-kp1001-a0", "6520 Кp1001 A0"})
        EXPECT_EQ(QuickFindNumberKey(S(typed)), S("6520KP1001A0")) << typed;
    // Cyrillic letters without a Latin twin stay.
    EXPECT_EQ(QuickFindNumberKey(S("5320-Д1")), S("5320Д1"));
}

TEST(QuickFindText, WordsFoldCaseAndYo)
{
    // Brackets, commas and full stops all split words, so "М8х1.25" gives two, "м8х1" and "25".
    // The order of the text is kept.
    EXPECT_EQ(QuickFindWords(S("Кронштейн ЁЛОЧНЫЙ (опоры),М8х1.25")),
              (QStringList {S("кронштейн"), S("елочный"), S("опоры"), S("м8х1"), S("25")}));
    // The first list holds what was typed, the second the words of the name. Each typed word has
    // to begin some word of the name, in whatever order they come.
    EXPECT_TRUE(QuickFindWordsMatch(QuickFindWords(S("опор кронш")), QuickFindWords(S("Кронштейн опоры"))));
    EXPECT_FALSE(QuickFindWordsMatch(QuickFindWords(S("штейн")), QuickFindWords(S("Кронштейн"))));
    // An empty query matches nothing. A plain "each typed word matches" would be true for an empty
    // list and would return the whole catalogue.
    EXPECT_FALSE(QuickFindWordsMatch({}, QuickFindWords(S("Кронштейн"))));
}

TEST(QuickFindText, NamesFoldLatinLookAlikesAndTheOtherLayoutIsTheSameKeys)
{
    // "Бoлт" with a Latin "o", "KPOHШTEЙH" with Latin K P O H T E.
    EXPECT_EQ(QuickFindWords(S("Бoлт KPOHШTEЙH")), (QStringList {S("болт"), S("кронштейн")}));
    // The conversion works on the raw text, before it is split into words: the comma of ",jkn" is
    // the key of "б" and would be lost as a separator otherwise. It goes both ways, as "ифдш" to
    // "bali" shows, and digits stay as they are.
    for (const auto &[typed, other] : {std::pair {",jkn", "болт"},
                                       {"rhjy", "крон"},
                                       {"Pfukeirf 65115", "Заглушка 65115"},
                                       {"ифдш", "bali"},
                                       {"43101", "43101"}})
        EXPECT_EQ(QuickFindOtherLayout(S(typed)), S(other)) << typed;
    // A word with a digit may stand in the number, beside a word without.
    const QStringList plug = QuickFindWords(S("Заглушка"));
    // "65115" is the tail of the number key 532039-65115, and "заглушка" is in the name, so each
    // typed word has its place.
    EXPECT_TRUE(QuickFindWordsMatch(QuickFindWords(S("заглушка 65115")), plug, S("53203965115")));
    EXPECT_FALSE(QuickFindWordsMatch(QuickFindWords(S("заглушка 65116")), plug, S("53203965115")));
    // A number alone is refused here although the key contains it: at least one typed word has to
    // come from the name. Searches by number alone are ranked separately.
    EXPECT_FALSE(QuickFindWordsMatch(QuickFindWords(S("65115")), plug, S("53203965115")));
}

enum class TSourceKind { Direct, Index };

// One run of the parameterised tests: where the rows are read from, and how the text columns of
// the test catalogue are declared.
struct TSearchCase {
    TSourceKind Source;
    TTextColumns Columns;
};

// Each test makes its own catalogue and puts one of the two sources behind the common interface.
// The test bodies use only Source, so one expected list serves both ways of searching.
class QuickFindSearch : public ::testing::TestWithParam<TSearchCase> {
protected:
    // The members are already built when the body runs, so the catalogue and its read transaction
    // can be used here. Checks are EXPECT because the ASSERT macros return from the function,
    // which a constructor does not allow.
    QuickFindSearch()
    {
        if (GetParam().Source == TSourceKind::Direct) {
            Source = std::make_unique<TQuickFindDirect>(Db.Database(), Read);
            return;
        }
        const QString path = Folder.filePath(QStringLiteral("quickfind.index"));
        // The same key goes into the build and into Open, so that the file is accepted as the
        // index of this catalogue.
        const TQuickFindCatalogKey key {QStringLiteral("test"), QStringLiteral("01.02.2026")};
        // Stays false: the build is meant to run to its end.
        const std::atomic_bool cancel {false};
        EXPECT_TRUE(BuildQuickFindIndex(Db.Database(), Read, key, path, {}, cancel));
        Source = TQuickFindIndex::Open(path, key);
        EXPECT_NE(Source, nullptr);
    }

    // Returns the ids in the order the search ranked them, so comparing with a list checks the
    // order as well as the set.
    std::vector<qint32> Ids(TQuickFindKind kind, const QString &typed, int limit = 10)
    {
        std::vector<qint32> ids;
        // Hits is a member of the returned group, so the loop keeps that temporary group alive
        // until it ends.
        for (const TQuickFindHit &hit : QuickFind(*Source, kind, TQuickFindQuery(typed), limit).Hits)
            ids.push_back(hit.Id);
        return ids;
    }

    // The order of these members matters. Read is opened on Db, and Source may use both; as
    // destruction runs backwards, Source goes first, then the folder with the index file, then the
    // transaction and at last the database.
    TCatalogue Db {GetParam().Columns};
    TFbTransaction Read {Db.Database(), TFbTransaction::Mode::Read};
    QTemporaryDir Folder;
    std::unique_ptr<TQuickFindSource> Source;
};

TEST_P(QuickFindSearch, EveryFormOfANumberFindsTheDetailFirst)
{
    struct Case {
        const char *typed;
        int detail;
    };
    // The list mixes whole numbers with beginnings. "4310110020" is the first ten of the twelve
    // characters of 431011002000, and "6520-кр10" becomes 6520KP10, the start of 6520KP1001A0.
    for (const Case &c : {Case {"43101-1002000", ShaftDetail}, Case {"431011002000", ShaftDetail},
                          Case {"43101 1002000", ShaftDetail}, Case {"43101.1002000", ShaftDetail},
                          Case {"4310110020", ShaftDetail}, Case {"6520-КР1001-А0", BracketDetail},
                          Case {"6520kp1001a0", BracketDetail}, Case {"6520 КP1001 A0", BracketDetail},
                          Case {"6520-кр10", BracketDetail}}) {
        const TQuickFindGroup group =
            QuickFind(*Source, TQuickFindKind::Detail, TQuickFindQuery(S(c.typed)), 5);
        // ASSERT rather than EXPECT, because front() on an empty list is undefined.
        ASSERT_FALSE(group.Hits.empty()) << c.typed;
        EXPECT_EQ(group.Hits.front().Id, c.detail) << c.typed;
    }
    const TQuickFindGroup exact =
        QuickFind(*Source, TQuickFindKind::Detail, TQuickFindQuery(S("6520kp1001a0")), 5);
    EXPECT_EQ(exact.Hits.front().Rank, TQuickFindRank::Exact);
    // The match is made on the folded key, but the hit carries the number as the catalogue holds
    // it, with hyphens and Cyrillic letters. The name likewise keeps its "ё".
    EXPECT_EQ(exact.Hits.front().Number, S("6520-КР1001-А0"));
    EXPECT_EQ(exact.Hits.front().Name, S("Кронштейн ёлочный опоры"));
}

TEST_P(QuickFindSearch, NameWordsArePrefixesInAnyOrder)
{
    struct Case {
        const char *typed;
        std::vector<qint32> details;
    };
    // "вал ведомый" finds nothing because one matching word is not enough, and "едущий" because it
    // stands only inside "ведущий", not at its beginning.
    for (const Case &c :
         {Case {"вал ведущ", {ShaftDetail}}, Case {"ВЕДУЩ короб вал", {ShaftDetail}},
          Case {"ёлоч", {BracketDetail}}, Case {"елочный кронш", {BracketDetail}}, Case {"вал ведомый", {}},
          Case {"едущий", {}}, Case {"гильз", {FbTestSample::LinerDetail}}})
        EXPECT_EQ(Ids(TQuickFindKind::Detail, S(c.typed)), c.details) << c.typed;
}

TEST_P(QuickFindSearch, WholeNumbersComeFirstThenBeginningsThenInsideAFieldThenAcrossThenByName)
{
    const TQuickFindGroup group = QuickFind(*Source, TQuickFindKind::Detail, TQuickFindQuery(S("12345")), 10);
    std::vector<std::pair<qint32, TQuickFindRank>> ranked;
    // Pairs of id and rank are compared together, so a row in the right place for the wrong reason
    // fails too.
    for (const TQuickFindHit &hit : group.Hits)
        ranked.emplace_back(hit.Id, hit.Rank);
    // "Болт" (inside its number, across "99123-45") before "Прокладка
    // 12345-й серии" (a word).
    EXPECT_EQ(ranked,
              (std::vector<std::pair<qint32, TQuickFindRank>> {{ExactDetail, TQuickFindRank::Exact},
                                                               {PrefixDetail, TQuickFindRank::Prefix},
                                                               {InsideDetail, TQuickFindRank::Across},
                                                               {NamedDetail, TQuickFindRank::Other}}));
    // Four rows match and the limit is ten, so nothing was left out.
    EXPECT_FALSE(group.More);
    // Within one field of the number before across two, whatever the names.
    EXPECT_EQ(Ids(TQuickFindKind::Detail, S("1000014")), (std::vector<qint32> {FieldDetail, AcrossDetail}));

    // The same search with room for two of its four rows: the list is cut to the limit and More
    // tells that there were others.
    const TQuickFindGroup cut = QuickFind(*Source, TQuickFindKind::Detail, TQuickFindQuery(S("12345")), 2);
    EXPECT_EQ(cut.Hits.size(), 2u);
    EXPECT_TRUE(cut.More);
    // Two characters match whole numbers and beginnings only.
    EXPECT_EQ(Ids(TQuickFindKind::Detail, S("23")), std::vector<qint32> {});
}

TEST_P(QuickFindSearch, TextIsFoundAsPeopleTypeIt)
{
    struct Case {
        const char *typed;
        std::vector<qint32> details;
        // The text in the other keyboard layout that gave the rows. It is empty when the typed
        // text itself was used, and also when neither reading found anything, as for "ъъъ".
        const char *reading;
    };
    for (const Case &c : {
             Case {"Бoлт", {InsideDetail}, ""}, // a Latin "o"
             Case {"Kpoнштeйн", {BracketDetail}, ""}, // Latin K, p, o, e
             Case {"заглушка 65115", {PlugDetail}, ""},
             Case {"65115 заглушка", {PlugDetail}, ""},
             Case {"заглушка", {OtherPlugDetail, PlugDetail}, ""},
             Case {",jkn", {InsideDetail}, "болт"},
             Case {"rhjy", {BracketDetail}, "крон"},
             Case {"ъъъ", {}, ""},
         }) {
        // QuickFindAll is called here, not QuickFind for one kind, because its result also tells
        // which reading of the text was used.
        const TQuickFindResults results = QuickFindAll(*Source, TQuickFindQuery(S(c.typed)), 10);
        std::vector<qint32> ids;
        for (const TQuickFindHit &hit : results.Of(TQuickFindKind::Detail).Hits)
            ids.push_back(hit.Id);
        EXPECT_EQ(ids, c.details) << c.typed;
        EXPECT_EQ(results.Reading, S(c.reading)) << c.typed;
    }
}

TEST_P(QuickFindSearch, ItemsAndManufacturersAreFoundByNumberAndName)
{
    // The line "Гильза цилиндра" stands at two places of the tree.
    const TQuickFindGroup liners = QuickFind(*Source, TQuickFindKind::Item, TQuickFindQuery(S("гильза")), 5);
    // Both places of the line are separate hits, and the checks below index into the list, so a
    // wrong count has to stop the test here.
    ASSERT_EQ(liners.Hits.size(), 2u);
    EXPECT_EQ(liners.Hits[0].Id, FbTestSample::LinerItem);
    // Extra holds the name of the parent line, which lets a user tell apart two hits with the same
    // name.
    EXPECT_EQ(liners.Hits[0].Extra, S("Блок цилиндров"));
    EXPECT_EQ(liners.Hits[1].Id, FbTestSample::LinerItem2);
    EXPECT_EQ(Ids(TQuickFindKind::Item, S("1601")), std::vector<qint32> {FbTestSample::HousingItem});
    // Options are no tree lines.
    EXPECT_EQ(Ids(TQuickFindKind::Item, S("исполнение")), std::vector<qint32> {});

    // Manufacturers are found by a word of the name, here row 1, or by their number, here row 2
    // for "017".
    EXPECT_EQ(Ids(TQuickFindKind::Ent, S("камаз")), std::vector<qint32> {1});
    EXPECT_EQ(Ids(TQuickFindKind::Ent, S("017")), std::vector<qint32> {2});
    EXPECT_EQ(Ids(TQuickFindKind::Ent, S("кострома")), std::vector<qint32> {});
}

// Both sources on both kinds of catalogue: the same rows in the same order.
INSTANTIATE_TEST_SUITE_P(Sources, QuickFindSearch,
                         ::testing::Values(TSearchCase {TSourceKind::Direct, TTextColumns::Win1251},
                                           TSearchCase {TSourceKind::Index, TTextColumns::Win1251},
                                           TSearchCase {TSourceKind::Direct, TTextColumns::None},
                                           TSearchCase {TSourceKind::Index, TTextColumns::None}),
                         [](const ::testing::TestParamInfo<TSearchCase> &info) {
                             // Builds the suffix of the test name, for example "Direct" or
                             // "IndexOnCharsetNone". The framework accepts only letters, digits
                             // and underscores here, and the four names have to differ.
                             return std::string(info.param.Source == TSourceKind::Direct ? "Direct" : "Index")
                                 + (info.param.Columns == TTextColumns::None ? "OnCharsetNone" : "");
                         });

TEST(QuickFindTestCatalogue, TextColumnsOfCharsetNoneFoldNoCyrillicByThemselves)
{
    TCatalogue none(TTextColumns::None);
    TFbTransaction read(none.Database(), TFbTransaction::Mode::Read);
    // The literal is the upper case form of a name that the catalogue stores in mixed case. On a
    // column without a character set, upper() leaves the Cyrillic bytes alone, so the comparison
    // fails and the count is zero.
    TFbQuery query(none.Database(), read,
                   S("select count(*) from detail where upper(name) = 'ВАЛ ВЕДУЩИЙ КОРОБКИ ПЕРЕДАЧ'"));
    query.Exec();
    // What the searches cast to WIN1251 for.
    EXPECT_EQ(query.Fields(0).AsInteger(), 0);
}

// The program writes the last-change marker whenever it closes: only what a
// catalogue tool changes (with the marker or without) makes a new index.
TEST(QuickFindIndexer, BuildsAgainOnlyWhenTheCatalogueChanged)
{
    TCatalogue db;
    // One read transaction serves all the starts below, while db.Exec changes rows between them.
    // The expected rebuilds depend on this transaction seeing the later changes.
    TFbTransaction read(db.Database(), TFbTransaction::Mode::Read);
    const QString marker = TDmPartsBase::ChangeMarkerText();
    // Connecting and disconnecting the program's own database object stands for one session of the
    // program, marker included.
    const auto programClosed = [&db] {
        DmPartsBase()->Connect(QString(), db.Path(), QStringLiteral("SYSDBA"), QString());
        DmPartsBase()->Disconnect();
    };
    // The steps run in this order on one database and build on each other: the row deleted near
    // the end is the one added just before. Each step tells whether the next start has to build
    // the index again or can keep the file it finds.
    const struct {
        const char *what;
        std::function<void()> change;
        bool rebuilt;
    } starts[] = {
        {"the first start", [] {}, true},
        {"closed and opened the same day", programClosed, false},
        {"the next day",
         [&] {
             // Moves the stored date on by a day before the program closes, so that a changed
             // marker date alone is shown not to cause a build.
             db.Exec(S("update dicline set value2 = ? where value_ = ?"),
                     {QDate::currentDate().addDays(1).toString(QStringLiteral("dd.MM.yyyy")), marker});
             programClosed();
         },
         false},
        {"a detail renamed by a tool that sets the marker",
         [&] {
             // The search at the end of the test looks for this new name.
             db.Exec(S("update detail set name = 'Втулка распорная' where id_detail = ?"), {ExactDetail});
             db.Exec(S("update dicline set value2 = '01.01.2030' where value_ = ?"), {marker});
         },
         true},
        {"a detail added",
         [&] {
             // The marker is left alone here, so the change has to be noticed from the rows
             // themselves.
             db.Exec(S("insert into detail (id_detail, code1, code2, code3, code4, name, spare_part)"
                       " values (16, '12345', '', '', '', 'Втулка малая', 0)"));
         },
         true},
        {"a detail deleted", [&] { db.Exec(S("delete from detail where id_detail = 16")); }, true},
        {"an item renamed", [&] { db.Exec(S("update dicline set value_ = 'Мост' where id_dicline = 3")); },
         true},
    };
    // Empty until the first start has finished; after that each start must use the same index
    // file.
    QString path;
    for (const auto &start : starts) {
        start.change();
        // A fresh indexer for each step acts as a new start of the program: all it can know of the
        // earlier ones is the file they left.
        TQuickFindIndexer indexer(db.Database(), read);
        // Connected before Start, so that no signal can be missed.
        QSignalSpy built(&indexer, &TQuickFindIndexer::Built);
        indexer.Start();
        // Runs the event loop while it waits, for up to a minute. Busy is awaited, not Ready, so a
        // failed build ends the wait as well and its error is printed by the next check.
        ASSERT_TRUE(QTest::qWaitFor([&indexer] { return !indexer.Busy(); }, 60000)) << start.what;
        ASSERT_TRUE(indexer.Ready()) << start.what << indexer.Error().toStdString();
        // Ready is true in both cases; only the count of Built signals tells a new build from an
        // index that was kept.
        EXPECT_EQ(built.count(), start.rebuilt ? 1 : 0) << start.what;
        EXPECT_TRUE(path.isEmpty() || indexer.IndexPath() == path) << start.what;
        path = indexer.IndexPath();
    }
    // What the index found is what the catalogue holds now.
    TQuickFindIndexer indexer(db.Database(), read);
    indexer.Start();
    ASSERT_TRUE(QTest::qWaitFor([&indexer] { return indexer.Ready(); }, 60000));
    const TQuickFindGroup found =
        QuickFind(indexer.Source(), TQuickFindKind::Detail, TQuickFindQuery(S("12345")), 10);
    ASSERT_FALSE(found.Hits.empty());
    EXPECT_EQ(found.Hits.front().Name, S("Втулка распорная"));
}

TEST(QuickFindIndexer, ADamagedIndexIsBuiltAgainNotRead)
{
    TCatalogue db;
    TFbTransaction read(db.Database(), TFbTransaction::Mode::Read);
    TQuickFindIndexer first(db.Database(), read);
    first.Start();
    ASSERT_TRUE(QTest::qWaitFor([&first] { return first.Ready(); }, 60000)) << first.Error().toStdString();

    // One byte of a name changed, as a bad disk would.
    QFile file(first.IndexPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Names stand in the file as plain UTF-8, so the bytes of the word can be looked for. The
    // position must be above zero: -1 would mean it was not found.
    const qsizetype at = bytes.indexOf(QString(S("Втулка")).toUtf8());
    ASSERT_GT(at, 0);
    // Replaces one byte by one, so the length of the file stays the same and only its contents can
    // give the damage away.
    bytes[at] = 'X';
    // readAll left the position at the end; without going back, the bytes would be appended
    // instead of overwriting.
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    TQuickFindIndexer second(db.Database(), read);
    QSignalSpy rebuilt(&second, &TQuickFindIndexer::Built);
    second.Start();
    // Checked straight after Start, before the event loop runs: the damaged file must not be
    // offered for searching while the new one is being built.
    EXPECT_FALSE(second.Ready());
    ASSERT_TRUE(QTest::qWaitFor([&second] { return second.Ready(); }, 60000)) << second.Error().toStdString();
    EXPECT_EQ(rebuilt.count(), 1);
    const TQuickFindGroup found =
        QuickFind(second.Source(), TQuickFindKind::Detail, TQuickFindQuery(S("втулк")), 5);
    ASSERT_FALSE(found.Hits.empty());
    // The word is whole again, so the name came from the catalogue and not from the changed file.
    EXPECT_TRUE(found.Hits.front().Name.startsWith(S("Втулка")));
}

// Esc, or a newer search, stops the statement of the one before: the next
// answers at once instead of after it.
TEST(QuickFindDirectSearch, AStoppedSearchMakesWayForTheNextAtOnce)
{
    TCatalogue db;
    // One statement adds 300000 rows on the server, with ids from 1000 to 300999. They make a
    // search through the names slow enough to be measured and interrupted.
    db.Database().ExecuteImmediate(
        S("execute block as declare i integer = 0; begin while (i < 300000) do begin"
          " insert into detail (id_detail, code1, code2, code3, code4, name, spare_part)"
          " values (1000 + :i, '99', :i, '', '', 'Шайба', 0); i = i + 1; end end"));
    TQuickFindDirectSearch search(db.Database());
    // No row has these words, so the search cannot end early by filling its limit of ten and has
    // to go through the whole table.
    const QString nowhere = S("нигде нет");
    // Seconds until the answer to a search of kind came.
    const auto answer = [&search](TQuickFindKind kind, const QString &text, bool *answered) {
        QElapsedTimer clock;
        clock.start();
        // The callback holds only the pointer, so the flag has to outlive the search. It is set
        // for a result and for an error alike.
        search.FindGroup(kind, text, 10, [answered](const TQuickFindGroup &, const std::exception_ptr &) {
            *answered = true;
        });
        // Returned still running, as a copy with the same start time; the caller reads it once the
        // flag is set.
        return clock;
    };
    bool slowDone = false;
    // The slow search is first timed undisturbed, so the limits below fit the machine instead of
    // being fixed times.
    const QElapsedTimer alone = answer(TQuickFindKind::Detail, nowhere, &slowDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slowDone; }, 300000));
    const qint64 slowMs = alone.elapsed();

    // The first pass stops the slow search with Cancel, the second only by asking for something
    // else.
    for (const bool esc : {true, false}) {
        bool dropped = false;
        answer(TQuickFindKind::Detail, nowhere, &dropped);
        // Long enough for the slow statement to be under way, yet far from its end. If it takes
        // 2000 ms alone, this waits 200 ms; the next answer must then come within 1000 ms, while
        // waiting for the old one would cost about 1800 ms.
        QTest::qWait(int(slowMs / 10));
        if (esc)
            search.Cancel();
        bool found = false;
        const QElapsedTimer next = answer(TQuickFindKind::Ent, S("камаз"), &found);
        ASSERT_TRUE(QTest::qWaitFor([&] { return found; }, 300000)) << esc;
        EXPECT_LT(next.elapsed(), slowMs / 2) << esc;
        // By the time the next answer is there, the stopped search has not called back, neither
        // with rows nor with an error.
        EXPECT_FALSE(dropped) << esc;
    }
}

} // namespace
