// catalog-demo [--seed S] [--scale N] [--sorted-places] [--charset-none] [--long-names] FILE: writes a new
// demo catalogue.
#include "CatalogGenerator.h"

#include <FbError.h>

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

// Reads the options into GeneratorOptions, checks them before any generation starts and hands them
// with the path to GenerateCatalogue. The exit code is 0 on success, 1 when generation throws one
// of the exceptions caught below, and 2 when this function rejects an argument.
int main(int argc, char **argv)
{
    // The drawings are painted off-screen; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable has to be set before it.
    // qputenv also replaces a value inherited from the caller's environment.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("catalog-demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a new catalogue database FILE through the embedded Firebird engine: the demo catalogue of a\n"
        "vehicle, the same for the same seed. --scale adds N bulk models for benchmarks (each about 2,000\n"
        "tree items, 200 drawings and 10,000 details). An existing FILE is never overwritten."));
    parser.addHelpOption();
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed of the content (default 1)."),
                                        QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"),
                                         QStringLiteral("Number of bulk models to add (default 0)."),
                                         QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption sortedOption(
        QStringLiteral("sorted-places"),
        QStringLiteral(
            "The place procedures sort their rows by key (a slower catalogue, the same content)."));
    const QCommandLineOption charsetNoneOption(
        QStringLiteral("charset-none"),
        QStringLiteral("Declares the text columns with no character set, as catalogues of older tools do\n"
                       "(the texts are Windows-1251 all the same)."));
    const QCommandLineOption longNamesOption(
        QStringLiteral("long-names"),
        QStringLiteral("Gives the bulk details names of 40 to 80 characters, as catalogues of other tools\n"
                       "have them."));
    parser.addOption(seedOption);
    parser.addOption(sortedOption);
    parser.addOption(scaleOption);
    parser.addOption(charsetNoneOption);
    parser.addOption(longNamesOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The new database file."));
    // On --help or an unknown option process() prints its text and ends the program itself, so the
    // code below sees only options declared above.
    parser.process(app);

    // Returns the exit code so that a failed check can report and leave main in one statement.
    const auto usage = [&](const QString &message) {
        std::fprintf(stderr, "catalog-demo: %s\n\n%s", qPrintable(message), qPrintable(parser.helpText()));
        return 2;
    };
    if (parser.positionalArguments().size() != 1)
        return usage(QStringLiteral("one FILE is needed"));
    bool ok = false;
    CatalogDemo::GeneratorOptions options;
    // A text such as "-1" or "abc", or a number beyond 64 bits, clears ok.
    options.seed = parser.value(seedOption).toULongLong(&ok);
    if (!ok)
        return usage(QStringLiteral("the seed must be a non-negative integer"));
    options.scale = parser.value(scaleOption).toInt(&ok);
    // ok has to be tested as well as the range: toInt gives 0 for unreadable text, which would
    // otherwise pass as a valid scale. By the figures in the help text, the limit of 1000 means
    // about 10 million details.
    if (!ok || options.scale < 0 || options.scale > 1000)
        return usage(QStringLiteral("the scale must be an integer from 0 to 1000"));

    options.sortedPlaces = parser.isSet(sortedOption);
    options.longNames = parser.isSet(longNamesOption);
    // Without the switch, textColumns keeps the default of GeneratorOptions.
    if (parser.isSet(charsetNoneOption))
        options.textColumns = TCatalogTextColumns::NoCharacterSet;
    options.progress = [](const QString &line) {
        std::fprintf(stderr, "catalog-demo: %s\n", qPrintable(line));
    };
    const QString path = parser.positionalArguments().first();
    try {
        // Handlers are tried in order, so an EFbError is caught first and reported with its kind
        // and code, not just a text.
        CatalogDemo::GenerateCatalogue(path, options);
    } catch (const EFbError &e) {
        std::fprintf(stderr, "catalog-demo: %s: %s (%ld)\n", qPrintable(e.KindName()),
                     qPrintable(e.Message()), e.Code());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "catalog-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
