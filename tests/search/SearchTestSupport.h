// What the catalogue search tests share: a catalogue on the database module,
// the search module registered, the tree model loaded and the action tree
// built, "CatItem" cleared, and the search view in a host window.
#pragma once

#include <FbTestDatabase.h>
#include <KDialogs.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>

class TFrmPartsSearch;
class TFrmPartsTreeFrame;
class TEnvInteger;

class TPartsSearchTest : public ::testing::Test {
protected:
    // The sample catalogue (FbTestSample.h), fresh for each test.
    TPartsSearchTest();
    // The same with the text columns declared as given.
    explicit TPartsSearchTest(TCatalogTextColumns columns);
    // The catalogue of the file at path.
    explicit TPartsSearchTest(const QString &path);
    ~TPartsSearchTest() override;

    // A private copy of the demo catalogue, one per test program.
    static const QString &DemoCatalogue();
    // The same catalogue whose place procedures sort their rows by key.
    static const QString &SortedDemoCatalogue();

    static TEnvInteger &CatItem();
    // The search view, created on first use, shown in Host and refreshed as
    // the view controller does on every showing.
    TFrmPartsSearch &ShowView();
    // Types text into the search box and presses Enter.
    static void TypeSearch(TFrmPartsSearch &view, const QString &text);
    // The results as "name | extra | group | category | id_dictree".
    static QStringList Rows(const TFrmPartsSearch &view);
    // The embedded tree frame, once every rebuild it has pending is done.
    static TFrmPartsTreeFrame &SettledFrame(const TFrmPartsSearch &view);

    // A change made meanwhile by someone else, seen by the next reading.
    void Change(const QString &sql, const QVariantList &params = {});

    std::unique_ptr<TFbTestDatabase> Db;
    QWidget Host;
    // Answers message boxes; fails the test unless replaced.
    std::function<int(const DialogRequest &)> Answer;

private:
    void Connect(const QString &path);

    TDialogAnswererScope FAnswerer {[this](const DialogRequest &request) { return Answer(request); }};
};
