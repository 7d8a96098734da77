/*
 * Turns the HTML of a sitemap into a tree of entries in one pass over its tags, without a full
 * HTML parser. UL tags move a stack of open lists, an OBJECT tag begins or ends an entry, and
 * PARAM tags fill the entry in between. Text between tags and other elements are ignored, and
 * unbalanced lists are tolerated. Attribute values are decoded as they are read.
 */
#include "HelpSitemap.h"

#include <QRegularExpression>

namespace {

// Character references in attribute values: the named ones sitemaps use
// and numeric ones.
QString DecodeEntities(const QString &value)
{
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]+|#[xX][0-9A-Fa-f]+|amp|lt|gt|quot|apos|nbsp);"));
    QString result;
    // from is the end of the last reference copied. For "A &amp; B" the loop adds "A " and "&" and
    // sets from to 7, and the tail " B" follows after it. The result is not scanned again, so
    // "&amp;lt;" gives "&lt;". Names outside the pattern stay as written.
    qsizetype from = 0;
    for (auto it = reference.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += value.mid(from, match.capturedStart() - from);
        const QString name = match.captured(1);
        if (name.startsWith(QLatin1Char('#'))) {
            // The digits start after "#x" or after "#": both "#x41" and "#65" give 65.
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
            const uint code = hex ? name.mid(2).toUInt(nullptr, 16) : name.mid(1).toUInt();
            result += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else if (name == QLatin1String("amp")) {
            result += QLatin1Char('&');
        } else if (name == QLatin1String("lt")) {
            result += QLatin1Char('<');
        } else if (name == QLatin1String("gt")) {
            result += QLatin1Char('>');
        } else if (name == QLatin1String("quot")) {
            result += QLatin1Char('"');
        } else if (name == QLatin1String("apos")) {
            result += QLatin1Char('\'');
        } else {
            result += QChar(0xA0);
        }
        from = match.capturedEnd();
    }
    result += value.mid(from);
    return result;
}

QString Attribute(const QString &attributes, QLatin1String name)
{
    static const QRegularExpression attribute(
        QStringLiteral(R"re(([A-Za-z_:-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
    for (auto it = attribute.globalMatch(attributes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Groups 2 to 4 are the double-quoted, single-quoted and bare forms of a value. A group
        // that took no part starts at -1, which tells it from an empty quoted value.
        for (int group = 2; group <= 4; ++group) {
            if (match.capturedStart(group) >= 0)
                return DecodeEntities(match.captured(group));
        }
    }
    return {};
}

} // namespace

std::vector<THelpSitemapItem> ParseHelpSitemap(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral(R"(<\s*(/?)\s*([A-Za-z]+)([^>]*)>)"));
    std::vector<THelpSitemapItem> root;
    // The lists the open <UL> elements fill. Only the innermost one grows, so
    // the pointers to the outer ones stay valid.
    std::vector<std::vector<THelpSitemapItem> *> open;
    bool inEntry = false;
    THelpSitemapItem entry;

    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const bool closing = !match.captured(1).isEmpty();
        const QString name = match.captured(2).toLower();
        const QString attributes = match.captured(3);
        if (name == QLatin1String("ul")) {
            if (closing) {
                // A surplus </UL> is ignored.
                if (!open.empty())
                    open.pop_back();
            } else if (open.empty()) {
                open.push_back(&root);
            } else {
                std::vector<THelpSitemapItem> *list = open.back();
                // A nested list belongs to the entry before it. With no entry there yet, the same
                // list is pushed again, so that the matching </UL> still pops one level.
                open.push_back(list->empty() ? list : &list->back().children);
            }
        } else if (name == QLatin1String("object")) {
            if (!closing) {
                // Objects of another type leave inEntry false, so their parameters are skipped.
                inEntry = Attribute(attributes, QLatin1String("type"))
                              .compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive)
                    == 0;
                entry = THelpSitemapItem();
            } else if (inEntry) {
                inEntry = false;
                if (!entry.name.isEmpty())
                    (open.empty() ? root : *open.back()).push_back(std::move(entry));
            }
        } else if (name == QLatin1String("param") && inEntry) {
            const QString parameter = Attribute(attributes, QLatin1String("name"));
            const QString value = Attribute(attributes, QLatin1String("value")).trimmed();
            if (parameter.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
                // The first non-empty "Name" is the caption; later ones are topic titles.
                if (entry.name.isEmpty())
                    entry.name = value;
                else
                    entry.titles.append(value);
            } else if (parameter.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0
                       && !value.isEmpty()) {
                entry.locals.append(value);
                // Keeps a title for each topic. "Name" Ports, "Name" Setup, "Local" a.htm gives
                // the title Setup. With "Name" Ports and "Local" a.htm alone, titles is still
                // empty and takes Ports. A further "Local" without a title of its own repeats the
                // last one.
                if (entry.titles.size() < entry.locals.size())
                    entry.titles.append(entry.titles.isEmpty() ? entry.name : entry.titles.constLast());
            }
        }
    }
    return root;
}
