// The catalogue databases of the drawing engine's tests, connected through
// the database module: the sample catalogue (FbTestSample.h), fresh for each
// test, and the demo catalogue of catalog-demo, one private copy per test
// program. Any message box a test does not answer itself fails the test.
#pragma once

#include <FbTestDatabase.h>
#include <KDialogs.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <ostream>

class THotSpotDatabaseTest : public ::testing::Test {
protected:
    // Every column of every row, read through the module's read transaction.
    static QList<QVariantList> Rows(const QString &sql, const QVariantList &params = {});
    // The first column of every row as integers.
    static QList<int> Keys(const QString &sql, const QVariantList &params = {});
    // The stored picture file of a drawing.
    static QByteArray PictureFile(int picId);

    TDialogAnswererScope Unexpected {[](const DialogRequest &request) -> int {
        ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
        return mrCancel;
    }};
};

class THotSpotSampleTest : public THotSpotDatabaseTest {
protected:
    THotSpotSampleTest();
    ~THotSpotSampleTest() override;

    // A change made by someone else, seen by the module's next reading.
    void Change(const QString &sql, const QVariantList &params = {});

    TFbTestDatabase Db;
};

class THotSpotDemoTest : public THotSpotDatabaseTest {
protected:
    THotSpotDemoTest();
    ~THotSpotDemoTest() override;
};
