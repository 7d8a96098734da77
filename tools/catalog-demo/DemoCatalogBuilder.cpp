/*
 * Feeds a CatalogWriter a complete invented catalogue, made from the Vocabulary texts and a seeded
 * generator. Build runs the steps in a fixed order because later ones use keys that earlier ones
 * stored: parts need the makers, drawings need the fasteners, the tree needs the assembly lines
 * and the documents need the tree nodes. The lines, parts and drawings of an assembly are made
 * once, but it gets tree nodes under each model that lists it. The steps draw from one shared
 * generator, so an added or moved draw changes what follows for the same seed.
 */
#include "DemoCatalogBuilder.h"

#include "CatalogWriter.h"
#include "DrawingPainter.h"
#include "LogoPainter.h"
#include "PictureEncoder.h"

#include <algorithm>

namespace CatalogDemo {

namespace {

// The detail that two manufacturers make and the one nobody is listed for.
const QString kTwoMakersPart = QStringLiteral("Поршень");
// ChooseMakers compares both names by their exact text, so renaming the part in the vocabulary
// silently drops its special case.
const QString kNoMakerPart = QStringLiteral("Заглушка блока цилиндров");

// Every format in turn; the TIFF drawings alternate between grey LZW and
// black-and-white group 4.
PictureFormat DrawingFormat(int index)
{
    // The divisor below must equal the length of this table. Drawing 3 is a grey TIFF, drawing 7 a
    // black-and-white one, and drawing 8 starts again with GIF.
    static const PictureFormat cycle[] = {PictureFormat::Gif,  PictureFormat::Jpeg,       PictureFormat::Bmp,
                                          PictureFormat::Tiff, PictureFormat::Gif,        PictureFormat::Jpeg,
                                          PictureFormat::Bmp,  PictureFormat::TiffBilevel};
    return cycle[index % 8];
}

// Parts of an assembly shared by several models are numbered after the first model that lists it.
// If none does, the very first model stands in, so the model list must not be empty.
QString FirstModelWith(const QString &assembly)
{
    for (const ModelText &model : Vocabulary::Models()) {
        if (model.assemblies.contains(assembly))
            return model.code;
    }
    return Vocabulary::Models().first().code;
}

// Pads with zeros on the left: 11 becomes "011". A number above 999 is not cut and would make the
// part code longer.
QString ThreeDigits(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// An assembly drawing's number: the model and the seven-digit unit number.
QString DrawingNumber(const QString &model, const QString &unit)
{
    return QString(model + QLatin1Char('-') + unit + QStringLiteral(" СБ"));
}

// The last two codes are joined without a dash, so a part made by NewPart ends in "-0000".
QString FullNumber(const DetailRow &d)
{
    return QString(d.code1 + QLatin1Char('-') + d.code2 + QLatin1Char('-') + d.code3 + d.code4);
}

} // namespace

QString LastChangeMarker()
{
    return QStringLiteral("Дата последнего изменения БД");
}

// m_rnd is declared before m_positions, so it is already seeded when the filler takes its first
// draw as a seed of its own.
DemoCatalogBuilder::DemoCatalogBuilder(CatalogWriter &writer, std::uint64_t seed)
    : m_writer(writer), m_rnd(seed), m_positions(writer, m_rnd.Next())
{
}

// Meant to run once per builder: the lists of makers, fasteners and nodes are only appended to, so
// a second run would mix old keys with new ones.
void DemoCatalogBuilder::Build()
{
    AddDictionary();
    AddMakers();
    AddFasteners();
    for (const AssemblyText &assembly : Vocabulary::Assemblies())
        AddAssembly(assembly);
    AddModels();
    AddUntitledDrawing();
    AddDocuments();
    AddIndex();
}

void DemoCatalogBuilder::AddDictionary()
{
    // The groups come first because the lines below refer to them by these keys.
    m_writer.AddGroup(DemoGroups::Model, QStringLiteral("Модели автомобиля"), true);
    m_writer.AddGroup(DemoGroups::Assembly, QStringLiteral("Агрегаты"), true);
    m_writer.AddGroup(DemoGroups::Group, QStringLiteral("Группы"), true);
    m_writer.AddGroup(DemoGroups::SubGroup, QStringLiteral("Подгруппы (сборочные единицы)"), true);
    m_writer.AddGroup(DemoGroups::Detail, QStringLiteral("Детали"), true);
    m_writer.AddGroup(DemoGroups::Option, QStringLiteral("Варианты применения"), false);
    m_writer.AddGroup(DemoGroups::Service, QStringLiteral("Служебные значения"), false);

    // Option ids are used as line keys unchanged, so they must lie in the block that CatalogWriter
    // reserves, 10060 to 10069. The second value repeats the id as text.
    for (const OptionText &option : Vocabulary::Options())
        m_writer.AddFixedLine(option.id, DemoGroups::Option, option.name, QString::number(option.id));

    // The date is drawn from the generator and not read from the clock, so the same seed gives the
    // same catalogue on any day.
    const QDate changed = QDate(2024, 1, 9).addDays(m_rnd.Between(0, 300));
    m_writer.AddLine(DemoGroups::Service, LastChangeMarker(), changed.toString(QStringLiteral("dd.MM.yyyy")));
    m_writer.AddLine(DemoGroups::Service, QStringLiteral("Наименование каталога"),
                     QString(QStringLiteral("Каталог запчастей ") + Vocabulary::VehicleName()));
    m_writer.AddLine(DemoGroups::Service, QStringLiteral("Версия каталога"), QStringLiteral("3.0"));
}

// Adds one key per maker in vocabulary order. ChooseMakers relies on this, as it looks up m_makers
// with an index into Vocabulary::Makers().
void DemoCatalogBuilder::AddMakers()
{
    int emblem = 0;
    for (const MakerText &maker : Vocabulary::Makers()) {
        QByteArray logo;
        if (maker.logo) {
            // The emblem number advances only for makers with a logo, so those without one leave
            // no gap in the sequence.
            const QImage image = LogoPainter::Render({maker.initials, maker.caption, maker.colour, emblem++});
            logo = EncodePicture(image, *maker.logo);
        }
        m_makers << m_writer.AddEnterprise(EnterpriseRow {0, maker.name, maker.number, maker.address, logo});
    }
}

// Fastener numbers start at 100 and go up in fives, with a closing zero: the first code ends in
// "1000", the second in "1050". The makers must already be there, since NewPart chooses among
// them.
void DemoCatalogBuilder::AddFasteners()
{
    const QString code1 = Vocabulary::Models().first().code;
    int n = 100;
    for (const QString &name : Vocabulary::Fasteners()) {
        m_fasteners << NewPart(name, code1,
                               QString(Vocabulary::FastenerSubGroupNumber() + ThreeDigits(n) + '0'),
                               Vocabulary::FastenerGroupNumber());
        n += 5;
    }
}

// Picks who makes a part, preferring the makers that list its assembly and falling back to all of
// them if none does. The two special names return before the roll and so use up no draw. Otherwise
// a roll of 1 to 4 gives no maker, 5 to 10 may give two, and anything higher gives one.
QList<int> DemoCatalogBuilder::ChooseMakers(const QString &assembly, const QString &name)
{
    QList<int> candidates;
    for (int i = 0; i < Vocabulary::Makers().size(); ++i) {
        if (Vocabulary::Makers()[i].assemblies.contains(assembly))
            candidates << m_makers[i];
    }
    if (candidates.isEmpty())
        candidates = m_makers;
    if (name == kNoMakerPart)
        return {};
    // With a single candidate, mid returns just that one.
    if (name == kTwoMakersPart)
        return candidates.mid(0, 2);
    const int roll = m_rnd.Between(1, 100);
    if (roll <= 4)
        return {};
    QList<int> makers {m_rnd.Pick(candidates)};
    if (roll <= 10) {
        // The second maker comes from the full list, not from the candidates. If the draw hits the
        // first maker again, the part keeps only one.
        const int second = m_rnd.Pick(m_makers);
        if (second != makers.first())
            makers << second;
    }
    return makers;
}

// Creates a part and registers it with the writer. The key is known only after AddDetail, so it is
// put into the row afterwards for the positions that will refer to it. The quantity stays 0 until
// the caller sets it.
DemoCatalogBuilder::Part DemoCatalogBuilder::NewPart(const QString &name, const QString &code1,
                                                     const QString &code2, const QString &assembly)
{
    // Chance(12) marks the exceptions, so about 88 parts in 100 are flagged as spare parts. This
    // draw comes before those of ChooseMakers.
    DetailRow row {0, code1, code2, QStringLiteral("00"), QStringLiteral("00"), name, !m_rnd.Chance(12)};
    const QList<int> makers = ChooseMakers(assembly, name);
    row.id = m_writer.AddDetail(row, makers);
    return Part {row, makers, 0};
}

// Gives 1 for 70 rolls in 100 and 2 for the next 15; the remaining 15 are shared equally by 4, 6
// and 8.
int DemoCatalogBuilder::PartQuantity()
{
    const int roll = m_rnd.Between(1, 100);
    if (roll <= 70)
        return 1;
    if (roll <= 85)
        return 2;
    // Pick returns a reference into the temporary list; the value is copied into the int result
    // before that list is gone.
    return m_rnd.Pick(QList<int> {4, 6, 8});
}

// Takes fasteners out of a copy of the list, so none appears twice on one drawing. It stops early
// when the list runs out, and the quantities are even numbers from 2 to 12.
QList<DemoCatalogBuilder::Part> DemoCatalogBuilder::SomeFasteners(int low, int high)
{
    QList<Part> all = m_fasteners;
    QList<Part> chosen;
    for (int n = m_rnd.Between(low, high); n > 0 && !all.isEmpty(); --n) {
        Part part = all.takeAt(m_rnd.Between(0, int(all.size()) - 1));
        part.quantity = m_rnd.Between(1, 6) * 2;
        chosen << part;
    }
    return chosen;
}

// Renders one sheet and stores the picture, its hot spots and the part positions. Parts are
// numbered from 1 and the rendered rectangles come back in request order, so one index serves
// parts, callouts and rectangles alike. The renderer throws if parts and links together exceed its
// free places.
void DemoCatalogBuilder::AddDrawing(std::optional<int> line, const QString &title, const QString &number,
                                    const QList<Part> &parts, const QList<Link> &links)
{
    DrawingRequest request;
    request.title = title;
    request.number = number;
    // The painter gets one draw as its seed, so changes in how it draws do not disturb the
    // sequence here.
    request.seed = m_rnd.Next();
    for (int i = 0; i < parts.size(); ++i)
        request.callouts << QString::number(i + 1);
    for (const Link &link : links)
        request.links << link.label;
    const RenderedDrawing drawing = DrawingPainter::Render(request);

    // About one drawing in ten keeps this null string, which the database sink stores as NULL.
    QString descr;
    if (!m_rnd.Chance(10)) {
        descr = QString(QStringLiteral("Сборочный чертёж ") + number + QStringLiteral("\r\n") + title);
        if (m_rnd.Chance(30))
            descr += QStringLiteral("\r\nРазмеры для справок");
    }
    const int picture =
        m_writer.AddPicture(line, EncodePicture(drawing.image, DrawingFormat(m_drawings++)), descr);
    // A part's hot spot names no dictionary line. Its key must exist before the position filler
    // can attach the part to it.
    for (int i = 0; i < parts.size(); ++i) {
        const int spot =
            m_writer.AddHotSpot(picture, drawing.callouts[i], request.callouts[i], i + 1, std::nullopt);
        m_positions.Fill(spot, parts[i].detail, parts[i].makers, parts[i].quantity);
    }
    // Links continue the numbering after the parts: with 3 parts and 2 links they take positions 4
    // and 5. Each carries the line it leads to.
    for (int i = 0; i < links.size(); ++i)
        m_writer.AddHotSpot(picture, drawing.links[i], links[i].label, int(parts.size()) + i + 1,
                            links[i].line);
}

// Works from the inside out: sub-assembly drawings first, then the group's, then the assembly's. A
// drawing can link only to lines that exist already, so each level collects links for the one
// above. Tree nodes come later, in AddSubtree.
void DemoCatalogBuilder::AddAssembly(const AssemblyText &assembly)
{
    const QString code1 = FirstModelWith(assembly.number);
    AssemblyLines lines {m_writer.AddLine(DemoGroups::Assembly, assembly.name, assembly.number), {}};
    QList<Link> groupLinks;
    for (const GroupText &group : assembly.groups) {
        GroupLines groupLines {m_writer.AddLine(DemoGroups::Group, group.name, group.number), {}};
        QList<Part> parts;
        // The group's own parts count from 200 in fives, so the codes after the group number run
        // "2000", "2050", "2100".
        int n = 200;
        for (const QString &name : group.details) {
            parts << NewPart(name, code1, QString(group.number + ThreeDigits(n) + '0'), assembly.number);
            parts.last().quantity = PartQuantity();
            n += 5;
        }
        QList<Link> subLinks;
        for (const SubAssemblyText &sub : group.subAssemblies) {
            SubLines subLines {m_writer.AddLine(DemoGroups::SubGroup, sub.name, sub.number), {}};
            // The sub-assembly is itself a part of the group's drawing.
            parts << NewPart(sub.name, code1, QString(sub.number + '0'), assembly.number);
            parts.last().quantity = 1;

            QList<Part> subParts;
            // Details are numbered on from their sub-assembly. If its number ends in "010", its
            // own code ends in "0100" and its details get "0110", "0120" and so on.
            int k = sub.number.right(3).toInt() + 1;
            for (const QString &name : sub.details) {
                subParts << NewPart(name, code1, QString(group.number + ThreeDigits(k++) + '0'),
                                    assembly.number);
                subParts.last().quantity = PartQuantity();
                // Only details of sub-assemblies get a dictionary line, and so a leaf in the tree.
                // Parts that lie directly in a group, and fasteners, appear on drawings only.
                subLines.leaves << m_writer.AddLine(DemoGroups::Detail, name,
                                                    FullNumber(subParts.last().detail));
            }
            subParts << SomeFasteners(1, 2);
            AddDrawing(subLines.line, sub.name, DrawingNumber(code1, sub.number), subParts, {});
            subLinks << Link {subLines.line, sub.number};
            groupLines.subs << subLines;
        }
        parts << SomeFasteners(2, 4);
        // Zeros fill the unit number up to seven digits: three after a group's four, five after an
        // assembly's two.
        AddDrawing(groupLines.line, group.name, DrawingNumber(code1, group.number + QStringLiteral("000")),
                   parts, subLinks);
        groupLinks << Link {groupLines.line, group.number};
        lines.groups << groupLines;
    }
    AddDrawing(lines.line, assembly.name, DrawingNumber(code1, assembly.number + QStringLiteral("00000")),
               SomeFasteners(2, 3), groupLinks);
    m_assemblies.insert(assembly.number, lines);
}

// Places one assembly below a model. Each call makes new nodes for the same dictionary lines, so
// an assembly listed by two models has two nodes, and m_assemblyNodes keeps both for the
// documents. AddAssembly must have stored the lines before.
void DemoCatalogBuilder::AddSubtree(const QString &assembly, int parent, bool expanded)
{
    const AssemblyLines &lines = m_assemblies[assembly];
    const int node = m_writer.AddNode(lines.line, parent, expanded);
    m_assemblyNodes[assembly] << node;
    for (const GroupLines &group : lines.groups) {
        const int groupNode = m_writer.AddNode(group.line, node, false);
        for (const SubLines &sub : group.subs) {
            const int subNode = m_writer.AddNode(sub.line, groupNode, false);
            for (const int leaf : sub.leaves)
                m_writer.AddNode(leaf, subNode, false);
        }
    }
}

// Adds the vehicle as the root and the models below it. Only the root, the first model and that
// model's first assembly start expanded. Model drawings hold no parts, just a link to each
// assembly.
void DemoCatalogBuilder::AddModels()
{
    const int vehicleLine =
        m_writer.AddLine(DemoGroups::Model, Vocabulary::VehicleName(), Vocabulary::VehicleNumber());
    m_vehicleNode = m_writer.AddNode(vehicleLine, std::nullopt, true);
    bool first = true;
    for (const ModelText &model : Vocabulary::Models()) {
        const int line = m_writer.AddLine(DemoGroups::Model, model.name, model.code);
        const int node = m_writer.AddNode(line, m_vehicleNode, first);
        m_modelNodes << node;
        QList<Link> links;
        for (const QString &assembly : model.assemblies) {
            AddSubtree(assembly, node, first && assembly == model.assemblies.first());
            links << Link {m_assemblies[assembly].line, assembly};
        }
        AddDrawing(line, model.name, QStringLiteral("%1-0000000 ВО").arg(model.code), {}, links);
        first = false;
    }
}

// Without parts and links the sheet has no balloons: it shows the frame, one centre line and
// perhaps a dimension.
void DemoCatalogBuilder::AddUntitledDrawing()
{
    // A general view that belongs to no dictionary line.
    AddDrawing(std::nullopt, Vocabulary::VehicleName(),
               QStringLiteral("%1-0000000 ВО").arg(Vocabulary::VehicleNumber()), {}, {});
}

// An attachment is one of two keywords or else an assembly number. An assembly is attached at
// every place it has in the tree, and a number without nodes adds nothing.
void DemoCatalogBuilder::AddDocuments()
{
    for (const DocumentText &document : Vocabulary::Documents()) {
        const int id = m_writer.AddDocument(document.name);
        for (const QString &place : document.attachments) {
            if (place == QLatin1String("vehicle"))
                m_writer.AddDocumentOfNode(id, m_vehicleNode);
            else if (place == QLatin1String("models"))
                for (const int node : std::as_const(m_modelNodes))
                    m_writer.AddDocumentOfNode(id, node);
            else
                for (const int node : m_assemblyNodes.value(place))
                    m_writer.AddDocumentOfNode(id, node);
        }
    }
}

// Builds a two-level index, separate from the tree. Each parent is added before its children
// because they need its key.
void DemoCatalogBuilder::AddIndex()
{
    for (const AssemblyText &assembly : Vocabulary::Assemblies()) {
        const int group = m_writer.AddIndexGroup(std::nullopt, assembly.number, assembly.name);
        for (const GroupText &sub : assembly.groups)
            m_writer.AddIndexGroup(group, sub.number, sub.name);
    }
    const int fasteners = m_writer.AddIndexGroup(std::nullopt, Vocabulary::FastenerGroupNumber(),
                                                 Vocabulary::FastenerGroupName());
    m_writer.AddIndexGroup(fasteners, Vocabulary::FastenerSubGroupNumber(),
                           Vocabulary::FastenerSubGroupName());
}

} // namespace CatalogDemo
