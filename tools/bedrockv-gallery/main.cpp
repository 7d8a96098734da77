// bedrockv-gallery: shows each ready-made form of BedrockV with live
// sample objects.
//
//     bedrockv-gallery                      the gallery window
//     bedrockv-gallery --show ID            the gallery and the form ID
//     bedrockv-gallery --screenshots DIR    a picture of every form, DIR/ID.png, then ends
#include "GalleryWindow.h"

#include <KDialogs.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

// Lets the window settle (layout, painting), then saves what the screen
// shows of it.
bool SaveScreenshot(QWidget *window, const QString &fileName)
{
    const QRect frame = window->frameGeometry();
    const QPixmap picture =
        window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return picture.save(fileName);
}

void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int TakeScreenshots(TGalleryWindow &gallery, const QString &dir)
{
    QDir().mkpath(dir);
    // Closing an unsaved sample document discards it without asking.
    const TDialogAnswererScope discard([](const DialogRequest &) { return int(mrNo); });
    int failures = 0;
    const auto save = [&](QWidget *window, const QString &id) {
        Settle(500);
        const QString fileName = QDir(dir).filePath(id + QLatin1String(".png"));
        if (!SaveScreenshot(window, fileName)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(fileName));
            ++failures;
        }
    };
    gallery.move(0, 0);
    gallery.show();
    save(&gallery, QStringLiteral("gallery"));
    for (const TGalleryEntry &entry : gallery.Entries()) {
        const QPointer<QWidget> window = gallery.Open(entry);
        window->move(0, 0);
        save(window, entry.id);
        if (window)
            window->close();
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bedrockv-gallery"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption show(QStringLiteral("show"), QStringLiteral("Opens the form ID."),
                                  QStringLiteral("ID"));
    const QCommandLineOption shots(QStringLiteral("screenshots"),
                                   QStringLiteral("Saves DIR/ID.png of every form."), QStringLiteral("DIR"));
    parser.addOptions({show, shots});
    parser.process(app);

    TGalleryWindow gallery;
    if (parser.isSet(shots))
        return TakeScreenshots(gallery, parser.value(shots));
    gallery.show();
    for (const TGalleryEntry &entry : gallery.Entries()) {
        if (entry.id == parser.value(show))
            gallery.Open(entry);
    }
    return app.exec();
}
