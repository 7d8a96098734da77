// Parsing web archives: the demo documents (each refers to its pictures in
// another way) and archives that name their page or parts unusually.
#include "DocTestSupport.h"

#include <MhtArchive.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

struct TReference {
    const char *Url; // as the page writes it
    const char *MimeType; // of the part it names
};

// PageLocation is the expected location of the page and also supplies the name of the test case.
// Each picture's address is resolved against it.
struct TDemoDocument {
    const char *Name;
    const char *PageLocation;
    std::vector<TReference> Pictures;
};

const TDemoDocument DemoDocuments[] = {
    {"Заправочные ёмкости и смазочные материалы",
     "file:///C:/Catalog/docs/fill.htm",
     {{"fill_files/image001.jpg", "image/jpeg"}}},
    {"Моменты затяжки резьбовых соединений",
     "file:///C:/Catalog/docs/torque.htm",
     {{"cid:order.gif@catalog.demo", "image/gif"}, {"torque_files/ubolt.gif", "image/gif"}}},
    {"Порядок пользования каталогом",
     "file:///C:/Catalog/docs/usage.htm",
     {{"file:///C:/Catalog/docs/usage_files/image001.gif", "image/gif"}}},
    {"Технические характеристики автомобиля",
     "file:///C:/Catalog/docs/tech.htm",
     {{"tech_files/side.png", "image/png"}}},
};

class DemoDocumentTest : public ::testing::TestWithParam<TDemoDocument> { };

// Runs once for each demo document and checks the way from the file to the decoded parts: the page
// first, then each picture through the very address the page uses.
TEST_P(DemoDocumentTest, FindsThePageAndEveryPictureItRefersTo)
{
    const TDemoDocument &document = GetParam();
    const TMhtArchive archive = TMhtArchive::FromFile(
        QString(ReferenceFolder() + u'/' + QString::fromUtf8(document.Name) + QStringLiteral(".mht")));
    const TMhtArchive::TPart &page = archive.Page();
    EXPECT_EQ(page.MimeType, "text/html");
    EXPECT_EQ(page.Charset, "windows-1251");
    EXPECT_EQ(page.Location, QUrl(QString::fromLatin1(document.PageLocation)));
    EXPECT_TRUE(page.Data.contains("<html")) << "the quoted-printable page is decoded";
    // Quoted-printable writes an equals sign as "=3D", so finding one would mean that the page was
    // left encoded.
    EXPECT_FALSE(page.Data.contains("=3D"));
    for (const TReference &reference : document.Pictures) {
        SCOPED_TRACE(reference.Url);
        const TMhtArchive::TPart *picture = archive.Find(QUrl(QString::fromLatin1(reference.Url)));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->MimeType, reference.MimeType);
        EXPECT_TRUE(page.Data.contains(reference.Url)) << "the page refers to it so";
        // Reading the data as an image shows more than a successful lookup does: data still in
        // base64 would give a null image.
        EXPECT_FALSE(QImage::fromData(picture->Data).isNull()) << "the base64 picture is decoded";
    }
}

// Named by the page: "fill", "torque", ...
std::string PageName(const ::testing::TestParamInfo<TDemoDocument> &info)
{
    return QUrl(QString::fromLatin1(info.param.PageLocation)).fileName().section(u'.', 0, 0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(MhtArchive, DemoDocumentTest, ::testing::ValuesIn(DemoDocuments), PageName);

TEST(MhtArchive, FindsByLocationInAnyLetterCaseOnlyWhatTheArchiveHolds)
{
    const TMhtArchive archive = TMhtArchive::FromFile(
        ReferenceFolder() + QStringLiteral("/Моменты затяжки резьбовых соединений.mht"));
    // The part with a Content-ID is found by its location as well.
    const TMhtArchive::TPart *order = archive.Find(QUrl(QStringLiteral("cid:order.gif@catalog.demo")));
    ASSERT_NE(order, nullptr);
    // The comparisons are of pointers: every spelling must lead to the same part, not to one with
    // equal contents.
    EXPECT_EQ(archive.Find(QUrl(QStringLiteral("torque_files/order.gif"))), order);
    EXPECT_EQ(archive.Find(QUrl(QStringLiteral("file:///c:/catalog/DOCS/Torque_Files/ORDER.GIF"))), order);
    // Dot segments are resolved and the fragment is ignored, so this too comes down to
    // "torque_files/order.gif".
    EXPECT_EQ(archive.Find(QUrl(QStringLiteral("./torque_files/../torque_files/order.gif#top"))), order);
    EXPECT_EQ(archive.Find(QUrl(QStringLiteral("torque.htm"))), &archive.Page());

    EXPECT_EQ(archive.Find(QUrl(QStringLiteral("torque_files/missing.gif"))), nullptr);
    EXPECT_EQ(archive.Find(QUrl(QStringLiteral("cid:missing@catalog.demo"))), nullptr);
    // Unlike locations, a Content-ID has to match in letter case.
    EXPECT_EQ(archive.Find(QUrl(QStringLiteral("cid:ORDER.GIF@catalog.demo"))), nullptr);
    // An address that the archive does not hold gives null, even when it could name a file on the
    // disk.
    EXPECT_EQ(archive.Find(QUrl(QStringLiteral("file:///etc/passwd"))), nullptr);
    // The path ends like that of a stored part, but the scheme and host differ, so nothing
    // matches.
    EXPECT_EQ(archive.Find(QUrl(QStringLiteral("http://catalog.demo/torque_files/order.gif"))), nullptr);
}

// An archive whose page is not its first part and whose parts have
// relative locations or a Content-ID only.
const QByteArray StartedArchive = QByteArrayLiteral(
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/related; boundary=\"b\"; type=\"text/html\"; start=\"<page@x>\"\r\n"
    "\r\n"
    "--b\r\n"
    "Content-Type: text/html\r\n"
    "Content-Location: other.htm\r\n"
    "\r\n"
    "<html>other</html>\r\n"
    "--b\r\n"
    "Content-Type: text/html; charset=utf-8\r\n"
    "Content-ID: <page@x>\r\n"
    "Content-Location: http://site.example/dir/page.htm\r\n"
    "\r\n"
    "<html><img src=\"pic.txt\"><img src=\"cid:anon@x\"></html>\r\n"
    "--b\r\n"
    "Content-Type: text/plain\r\n"
    "Content-Location: pic.txt\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "cGljdHVyZQ==\r\n"
    "--b\r\n"
    "Content-Type: text/plain\r\n"
    "Content-ID: <anon@x>\r\n"
    "\r\n"
    "anonymous\r\n"
    "--b--\r\n");

TEST(MhtArchive, ThePageIsThePartTheStartParameterNames)
{
    // The archive has two HTML parts, and the start parameter names the second by its Content-ID.
    // Choosing the first HTML part would give "other.htm" instead.
    const TMhtArchive archive = TMhtArchive::FromBytes(StartedArchive);
    ASSERT_EQ(archive.Parts().size(), 4);
    EXPECT_EQ(archive.Page().Location, QUrl(QStringLiteral("http://site.example/dir/page.htm")));
    EXPECT_EQ(archive.Page().Charset, "utf-8");
    EXPECT_TRUE(archive.Page().Data.startsWith("<html><img"));

    const TMhtArchive::TPart *picture = archive.Find(QUrl(QStringLiteral("pic.txt")));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Location, QUrl(QStringLiteral("http://site.example/dir/pic.txt")));
    EXPECT_EQ(picture->Data, "picture");
    const TMhtArchive::TPart *anonymous = archive.Find(QUrl(QStringLiteral("cid:anon@x")));
    ASSERT_NE(anonymous, nullptr);
    // With no Content-Location, the part takes its "cid:" address as its location.
    EXPECT_EQ(anonymous->Location, QUrl(QStringLiteral("cid:anon@x")));
    EXPECT_TRUE(anonymous->Data.startsWith("anonymous"));
    // A relative location is read against the page's, not the file's.
    EXPECT_EQ(archive.Parts().at(0).Location, QUrl(QStringLiteral("http://site.example/dir/other.htm")));
}

TEST(MhtArchive, WithoutAStartTheFirstPageIsThePage)
{
    QByteArray bytes = StartedArchive;
    // Only the start parameter is removed, from a copy, so the shared constant stays as it is for
    // the other tests. The first HTML part now becomes the page.
    bytes.replace("; start=\"<page@x>\"", "");
    // The line break before a boundary belongs to the boundary, so the data ends with the closing
    // tag.
    EXPECT_EQ(TMhtArchive::FromBytes(bytes).Page().Data, "<html>other</html>");
}

TEST(MhtArchive, SomethingThatIsNoWebArchiveOrCannotBeReadIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.mht"));
    ASSERT_TRUE(WriteFile(empty, {}));
    // An empty file can be read but holds no page, a missing one and a folder cannot be read; all
    // of them end in the same exception type.
    EXPECT_THROW(TMhtArchive::FromFile(empty), std::runtime_error);
    EXPECT_THROW(TMhtArchive::FromFile(dir.filePath(QStringLiteral("missing.mht"))), std::runtime_error);
    EXPECT_THROW(TMhtArchive::FromFile(dir.path()), std::runtime_error) << "a folder";
    EXPECT_THROW(TMhtArchive::FromBytes("Content-Type: text/plain\r\n\r\nno page\r\n"), std::runtime_error);
    QByteArray noPage = StartedArchive;
    // This changes the type of both HTML parts. The start parameter still names an existing part,
    // but a part of plain text is not accepted as the page.
    noPage.replace("text/html", "text/plain");
    EXPECT_THROW(TMhtArchive::FromBytes(noPage), std::runtime_error);
}

} // namespace
