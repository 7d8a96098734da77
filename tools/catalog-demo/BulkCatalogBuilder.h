#pragma once

#include "DemoRandom.h"
#include "PositionFiller.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QStringList>

namespace CatalogDemo {

class CatalogWriter;

// Bulk content for benchmarks: each model is a root item with 20
// assemblies of 9 groups of 10 sub-groups (2,001 tree items), a drawing for
// every assembly and group (200), 22 positions of two details each on every
// group drawing (about 10,000 details with their variants), a maker for
// about a third of the details. The drawings reuse a handful of pictures rendered once, with their
// hot spots where those pictures have their balloons.
class BulkCatalogBuilder {
public:
    // longNames: the details' names of 40 to 80 characters.
    BulkCatalogBuilder(CatalogWriter &writer, std::uint64_t seed, const QList<int> &makers,
                       bool longNames = false);

    // Adds the model with the given index (0, 1, ...).
    void AddModel(int index);

private:
    struct Picture {
        QByteArray file;
        QList<QRect> callouts;
        QList<QRect> links;
    };

    void RenderPictures();
    int AddDrawing(int line, const Picture &picture, const QString &descr);
    QString DetailName();

    CatalogWriter &m_writer;
    DemoRandom m_rnd;
    PositionFiller m_positions;
    QList<int> m_makers;
    QList<Picture> m_groupPictures;
    QList<Picture> m_assemblyPictures;
    QStringList m_groupNames;
    QStringList m_detailNames;
    bool m_longNames;
    int m_drawings = 0;
};

} // namespace CatalogDemo
