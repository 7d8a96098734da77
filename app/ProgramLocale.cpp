#include "ProgramLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace {

// The words of Qt that its Russian translations lack: the kinds of entries
// the file dialogs list beside the types of files (which come translated
// from the MIME database).
class TQtRussianGaps : public QTranslator {
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char * /*disambiguation*/,
                      int /*n*/) const override
    {
        static const struct {
            const char *source;
            const char *text;
        } words[] = {{"Folder", "Папка"}, {"Drive", "Диск"}, {"Unknown", "Неизвестно"}};
        if (std::strcmp(context, "QAbstractFileIconProvider") == 0)
            for (const auto &word : words)
                if (std::strcmp(sourceText, word.source) == 0)
                    return QString::fromUtf8(word.text);
        return QString();
    }
};

} // namespace

void InstallRussianLocale(QCoreApplication &app)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    auto *translator = new QTranslator(&app);
    if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    QCoreApplication::installTranslator(new TQtRussianGaps(&app));
}

#include "ProgramLocale.moc"
