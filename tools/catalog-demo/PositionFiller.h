#pragma once

#include "CatalogRows.h"
#include "DemoRandom.h"

#include <QList>

namespace CatalogDemo {

class CatalogWriter;

// Fills one numbered position of a drawing: its detail in the main option
// and, by chance, what real catalogues carry besides: a detail replaced
// after a change notice (the old one valid until the notice's date, the new
// one from it), variants of the detail in other options, the same detail in
// another option with another quantity, descriptions and comments.
class PositionFiller {
public:
    // The option the drawing view opens a position with.
    static constexpr int kMainOption = 10060;

    PositionFiller(CatalogWriter &writer, std::uint64_t seed);

    // detail: a stored detail; makers: its makers, also given to variants.
    void Fill(int spot, const DetailRow &detail, const QList<int> &makers, int quantity);

private:
    DetailOfSpotRow Row(int spot, int detail, int option, int quantity);
    QString NextNotice();
    QDate NoticeDate();

    CatalogWriter &m_writer;
    DemoRandom m_rnd;
    int m_notices = 0;
};

} // namespace CatalogDemo
