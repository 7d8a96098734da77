#pragma once

#include "CatalogRows.h"
#include "DemoRandom.h"
#include "DemoVocabulary.h"
#include "PositionFiller.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace CatalogDemo {

class CatalogWriter;

// Dictionary groups of the demo catalogue. The icons of 12 to 15 come from
// the welcome module; 27 holds the service values.
namespace DemoGroups {
inline constexpr int Model = 12;
inline constexpr int Assembly = 13;
inline constexpr int Group = 14;
inline constexpr int SubGroup = 15;
inline constexpr int Detail = 16;
inline constexpr int Option = 20;
inline constexpr int Service = 27;
} // namespace DemoGroups

// The text of the service value that carries the date of the last change.
QString LastChangeMarker();

// Builds the demo catalogue: the vehicle with its models, assemblies, groups
// and sub-assemblies in the tree, one drawing for each (every format in
// turn), their callouts and links, the parts with their makers, options and
// change notices, the reference documents, the group index and the service
// values.
class DemoCatalogBuilder {
public:
    DemoCatalogBuilder(CatalogWriter &writer, std::uint64_t seed);

    void Build();

    // Keys of the manufacturers, in the vocabulary's order.
    const QList<int> &Makers() const { return m_makers; }

private:
    struct Part {
        DetailRow detail;
        QList<int> makers;
        int quantity;
    };
    struct Link {
        int line;
        QString label;
    };
    struct SubLines {
        int line;
        QList<int> leaves;
    };
    struct GroupLines {
        int line;
        QList<SubLines> subs;
    };
    struct AssemblyLines {
        int line;
        QList<GroupLines> groups;
    };

    void AddDictionary();
    void AddMakers();
    void AddFasteners();
    void AddAssembly(const AssemblyText &assembly);
    void AddModels();
    void AddUntitledDrawing();
    void AddDocuments();
    void AddIndex();

    Part NewPart(const QString &name, const QString &code1, const QString &code2, const QString &assembly);
    QList<int> ChooseMakers(const QString &assembly, const QString &name);
    int PartQuantity();
    QList<Part> SomeFasteners(int low, int high);
    void AddDrawing(std::optional<int> line, const QString &title, const QString &number,
                    const QList<Part> &parts, const QList<Link> &links);
    void AddSubtree(const QString &assembly, int parent, bool expanded);

    CatalogWriter &m_writer;
    DemoRandom m_rnd;
    PositionFiller m_positions;
    QList<int> m_makers;
    QList<Part> m_fasteners;
    QMap<QString, AssemblyLines> m_assemblies;
    QMap<QString, QList<int>> m_assemblyNodes; // assembly number -> its places in the tree
    int m_vehicleNode = 0;
    QList<int> m_modelNodes;
    int m_drawings = 0;
};

} // namespace CatalogDemo
