#include <ExportFileDialog.h>
#include <KDialogs.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace {

const QString Filter = QStringLiteral("Текстовый документ (*.txt)|*.txt|Документ MS Excel (*.xlsx)|*.xlsx");

// What the dialog showed, and how it was answered.
struct TShown {
    QString folder;
    QString proposed;
    QStringList questions;
};

// Runs the dialog, answering it with a typed name (none: cancel) and a
// chosen type; questions are answered with replace.
std::optional<TExportFile> Choose(TShown &shown, const QString &typed, int type, const QString &proposed,
                                  int replace = mrYes)
{
    TDialogAnswererScope answer([&](const DialogRequest &request) {
        if (request.box) {
            shown.questions << request.text;
            return replace;
        }
        auto *dialog = qobject_cast<QFileDialog *>(request.dialog);
        shown.folder = dialog->directory().absolutePath();
        shown.proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        if (typed.isEmpty())
            return int(QDialog::Rejected);
        dialog->selectNameFilter(dialog->nameFilters().value(type));
        dialog->selectFile(typed);
        return int(QDialog::Accepted);
    });
    return ChooseExportFile(nullptr, Filter, proposed);
}

TEST(ExportFileDialog, OpensInTheDocumentsThenTheLastFolderProposesANameAndAddsTheTypesExtension)
{
    // The first export: the documents folder (the home folder when there is none).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    TShown shown;
    EXPECT_FALSE(Choose(shown, QString(), 0, QStringLiteral("Корзина 18.12.2026")));
    EXPECT_EQ(shown.folder, QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath()).absolutePath());
    EXPECT_EQ(shown.proposed, QStringLiteral("Корзина 18.12.2026"));

    const QTemporaryDir dir;
    const QString folder = QDir(dir.path()).absolutePath();
    const struct {
        const char *typed;
        int type;
        const char *saved;
        int savedType;
    } cases[] = {
        // The dots of a date are no extension.
        {"Корзина 18.12.2026", 0, "Корзина 18.12.2026.txt", 0},
        {"Корзина 18.12.2026", 1, "Корзина 18.12.2026.xlsx", 1},
        {"basket", 1, "basket.xlsx", 1},
        // A name with one of the types' extensions keeps it, and that type.
        {"basket.txt", 1, "basket.txt", 0},
        {"basket.XLSX", 0, "basket.XLSX", 1},
        {"basket.csv", 0, "basket.csv.txt", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<TExportFile> file =
            Choose(shown, dir.filePath(QString::fromUtf8(c.typed)), c.type, QStringLiteral("x"));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->fileName, dir.filePath(QString::fromUtf8(c.saved)));
        EXPECT_EQ(file->type, c.savedType);
        EXPECT_TRUE(shown.questions.isEmpty());
    }
    // The next dialog opens where the last file went.
    Choose(shown, QString(), 0, QStringLiteral("x"));
    EXPECT_EQ(shown.folder, folder);
    EXPECT_EQ(ExportFolder(), folder);
}

TEST(ExportFileDialog, AnExistingFileNamedByTheAddedExtensionIsReplacedOnlyWhenTheUserSaysSo)
{
    const QTemporaryDir dir;
    QFile existing(dir.filePath(QStringLiteral("заказ.txt")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    TShown shown;
    EXPECT_FALSE(Choose(shown, dir.filePath(QStringLiteral("заказ")), 0, QStringLiteral("x"), mrNo));
    ASSERT_EQ(shown.questions.size(), 1);
    EXPECT_TRUE(shown.questions.first().contains(QStringLiteral("уже существует")));

    shown.questions.clear();
    const std::optional<TExportFile> file =
        Choose(shown, dir.filePath(QStringLiteral("заказ")), 0, QStringLiteral("x"), mrYes);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName, existing.fileName());
    EXPECT_EQ(shown.questions.size(), 1);
}

} // namespace
