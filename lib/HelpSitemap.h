// The sitemaps of a help file: its table of contents (.hhc) and its index
// (.hhk). Both are HTML lists of <OBJECT type="text/sitemap"> entries, each
// with "Name" and "Local" parameters; a nested <UL> holds the entries below
// the one before it.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct THelpSitemapItem {
    // The entry's caption: the first "Name" parameter.
    QString name;
    // Its topics, in order: the "Local" parameters ("connect.htm").
    QStringList locals;
    // The captions of its topics where the entry gives them (an index entry
    // with several topics names each with a further "Name" before its
    // "Local"); the entry's own name otherwise.
    QStringList titles;
    std::vector<THelpSitemapItem> children;
};

// The top-level entries of a sitemap; entries without a name are dropped.
std::vector<THelpSitemapItem> ParseHelpSitemap(const QString &html);
