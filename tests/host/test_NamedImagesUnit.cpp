// Named images and the host's icon module.
#include <DmPlexaUnit.h>
#include <NamedImagesUnit.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

// Exercises a registry that leads from a name, together with a size or a list, to an index in an
// image list. The built-in icons are checked first, then a private registry over two empty lists.
// An added picture goes to the registered list of its own width; without such a list the call
// returns null and stores nothing. A look-up without a match returns the shared NullImage instead.
// The test pictures have one differently coloured pixel in the centre, so that background and
// content can be told apart.
QPixmap Bitmap(int width, QColor background, QColor dot)
{
    QImage image(width, width, QImage::Format_RGB32);
    image.fill(background);
    image.setPixelColor(width / 2, width / 2, dot);
    return QPixmap::fromImage(image);
}

// A registry over two lists of its own, 16 and 24 pixels wide.
class TNamedImagesTest : public ::testing::Test {
protected:
    TNamedImagesTest()
    {
        Images.RegLists().Add(&Small);
        Images.RegLists().Add(&Large);
    }

    // Both lists are declared before Images, so they are built before the registry that points to
    // them and destroyed after it.
    TImageList Small {16, 16};
    TImageList Large {24, 24};
    TNamedImages Images;
};

TEST(TDmPlexa, HoldsTheBuiltInImagesInBothListsAndIsOwnedByTheApplication)
{
    TDmPlexa *module = DmPlexa();
    EXPECT_EQ(module, DmPlexa());
    EXPECT_EQ(module->parent(), qApp);

    const TNamedImages &images = module->Images();
    const TNamedImage &exit24 = images.Find(QStringLiteral("Exit"), 24);
    EXPECT_EQ(exit24.ImageIndex(), 1);
    EXPECT_EQ(exit24.ImageList(), &module->Icons24());
    EXPECT_EQ(images.Find(QStringLiteral("Help"), 16).ImageIndex(), 2);
    EXPECT_EQ(images.Find(QStringLiteral("Help"), 16).ImageList(), &module->Icons16());
    // There is no 32-pixel entry, so the shared null image itself comes back, which is why
    // addresses are compared. Its index is -1.
    EXPECT_EQ(&images.Find(QStringLiteral("Exit"), 32), &images.NullImage());
    EXPECT_EQ(images.Find(QStringLiteral("Exit"), 32).ImageIndex(), -1);
    // Image names are case-sensitive.
    EXPECT_EQ(&images.Find(QStringLiteral("exit"), 16), &images.NullImage());

    for (TImageList *list : {&module->Icons16(), &module->Icons24()}) {
        SCOPED_TRACE(list->Width());
        ASSERT_GE(list->Count(), 3);
        const QImage picture = list->Icon(TDmPlexa::ExitImage).pixmap(list->Size()).toImage();
        EXPECT_EQ(picture.size(), list->Size());
        // The corner must be transparent and the centre drawn, which a blank or fully filled
        // picture would not meet.
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
        EXPECT_GT(picture.pixelColor(list->Width() / 2, list->Width() / 2).alpha(), 0);
    }
    EXPECT_FALSE(module->Icon(TDmPlexa::HelpImage).isNull());
    // Index -1 is also what the null image carries, so the result of a failed look-up can be
    // passed on and gives an empty icon.
    EXPECT_TRUE(module->Icon(-1).isNull());
}

TEST_F(TNamedImagesTest, ABitmapGoesToTheListOfItsWidthWithItsTopLeftColourTransparent)
{
    const TNamedImage *image = Images.Add(QStringLiteral("Dot"), Bitmap(24, Qt::magenta, Qt::darkBlue));

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ImageList(), &Large);
    EXPECT_EQ(image->ImageIndex(), 0);
    EXPECT_EQ(image->Size(), 24);
    const QImage stored = Large.Icon(0).pixmap(24, 24).toImage();
    // Magenta was the colour of the top left pixel and has become transparent, while the dot at 24
    // / 2 = 12 keeps its colour.
    EXPECT_EQ(stored.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(stored.pixelColor(12, 12), QColor(Qt::darkBlue));
    EXPECT_EQ(Small.Count(), 0);
}

TEST_F(TNamedImagesTest, ABitmapOfAnUnregisteredWidthAddsNothing)
{
    EXPECT_EQ(Images.Add(QStringLiteral("Wide"), Bitmap(20, Qt::white, Qt::black)), nullptr);
    // A null pixmap has width 0, and no list has that width.
    EXPECT_EQ(Images.Add(QStringLiteral("Null"), QPixmap()), nullptr);
    TImageList twenty(20, 20);
    twenty.Add(QIcon(Bitmap(20, Qt::white, Qt::black)));
    // Index 0 exists in the source, so it is the width of 20 alone that rules the picture out.
    EXPECT_EQ(Images.Add(QStringLiteral("Copy"), twenty, 0), nullptr);

    EXPECT_EQ(Images.Count(), 0);
    EXPECT_EQ(Small.Count(), 0);
    EXPECT_EQ(Large.Count(), 0);
}

TEST_F(TNamedImagesTest, AnImageOfAnotherListIsCopiedIntoTheListOfItsWidth)
{
    TImageList source(16, 16);
    source.Add(QIcon(Bitmap(16, Qt::white, Qt::red)));
    source.Add(QIcon(Bitmap(16, Qt::white, Qt::green)));

    const TNamedImage *image = Images.Add(QStringLiteral("Green"), source, 1);

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ImageList(), &Small);
    EXPECT_EQ(Small.Icon(image->ImageIndex()).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
    // The source holds indexes 0 and 1, so 2 is out of range.
    EXPECT_EQ(Images.Add(QStringLiteral("Missing"), source, 2), nullptr);
}

TEST_F(TNamedImagesTest, ModuleImagesAtBothSizesLandAtEqualIndexes)
{
    // An empty icon takes index 0 in each list, so the expected index 1 shows that images are
    // appended.
    Small.Add(QIcon());
    Large.Add(QIcon());

    const TNamedImage *small =
        Images.Add(QStringLiteral("Sample.Show"), QStringLiteral("NamedImagesTest"), 16);
    // The module name is accepted in lower case, unlike an image name.
    const TNamedImage *large =
        Images.Add(QStringLiteral("Sample.Show"), QStringLiteral("namedimagestest"), 24);

    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(small->ImageIndex(), 1);
    EXPECT_EQ(large->ImageIndex(), 1);
    EXPECT_EQ(Small.Count(), 2);
    EXPECT_EQ(Large.Count(), 2);
    EXPECT_EQ(&Images.Find(QStringLiteral("Sample.Show"), 24), large);
    EXPECT_EQ(&Images.Find(QStringLiteral("Sample.Show"), &Small), small);
}

TEST_F(TNamedImagesTest, AResourceThatCannotBeUsedGivesNone)
{
    struct Case {
        const char *module;
        const char *resource;
    };
    const Case cases[] = {
        {"NamedImagesTest", "Sample.Show#32"}, // no such resource
        {"OtherModule", "Sample.Show#16"}, // another module's folder
        {"NamedImagesTest", "Narrow#20"}, // no list of that width
    };
    // Here the resource name includes the size after the hash sign, while the calls with a size
    // argument pass the bare name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resource);
        EXPECT_EQ(
            Images.Add(QStringLiteral("X"), QString::fromLatin1(c.module), QString::fromLatin1(c.resource)),
            nullptr);
    }
    // A failed call must leave neither an entry in the registry nor a picture in a list.
    EXPECT_EQ(Images.Count(), 0);
    EXPECT_EQ(Small.Count() + Large.Count(), 0);
}

TEST_F(TNamedImagesTest, LookUpsTakeTheFirstMatchAndSizeZeroOrNoListMatchesAny)
{
    // Size 0 and a null list act as wildcards, so "Any" is found at 16, at 48 and by list.
    Images.AddNew(QStringLiteral("Any"), 5, nullptr, 0);
    Images.AddNew(QStringLiteral("Twice"), 3, &Small, 16);
    Images.AddNew(QStringLiteral("Twice"), 4, &Small, 16);

    EXPECT_EQ(Images.Find(QStringLiteral("Any"), 16).ImageIndex(), 5);
    EXPECT_EQ(Images.Find(QStringLiteral("Any"), 48).ImageIndex(), 5);
    EXPECT_EQ(Images.Find(QStringLiteral("Any"), &Large).ImageIndex(), 5);
    // Names may repeat; the entry added first, with index 3, hides the one with index 4.
    EXPECT_EQ(Images.Find(QStringLiteral("Twice"), 16).ImageIndex(), 3);
    EXPECT_EQ(Images.Find(QStringLiteral("Twice"), &Large).ImageIndex(), -1);

    // The null image can be changed, and each later look-up without a match then returns the new
    // index, here 0 in place of -1.
    Images.NullImage().SetImageIndex(0);
    EXPECT_EQ(Images.Find(QStringLiteral("Unknown"), 16).ImageIndex(), 0);
    EXPECT_EQ(Images.NullImage().Name(), QStringLiteral("null"));
}

} // namespace
