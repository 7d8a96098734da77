/*
 * Fills a catalogue with large models made from a small stock prepared in the constructor: names
 * taken from the vocabulary and a few drawings rendered and encoded once. AddModel() then walks
 * model, assemblies, groups and sub-groups, writing each parent before its children and passing
 * the returned ids down. Tree nodes hang on node ids, while drawings and links hang on line ids.
 * Names, makers and drawing seeds come from the one generator m_rnd, so adding, dropping or moving
 * a draw changes what a given seed produces from there on.
 */
#include "BulkCatalogBuilder.h"

#include "CatalogWriter.h"
#include "DemoCatalogBuilder.h"
#include "DemoVocabulary.h"
#include "DrawingPainter.h"
#include "PictureEncoder.h"

namespace CatalogDemo {

namespace {

// One model calls addPart 20 x 9 x 22 x 2 = 7,920 times for the group drawings and 20 x 3 = 60
// times for the assembly drawings. Raising these counts can outgrow the fixed widths of the part
// numbers built in AddModel().
constexpr int kAssemblies = 20;
constexpr int kGroups = 9;
constexpr int kSubGroups = 10;
constexpr int kGroupPositions = 22;
constexpr int kDetailsPerPosition = 2;
constexpr int kAssemblyPositions = 3;
constexpr QSize kPictureSize {1200, 850};

// Pads with leading zeros: Digits(7, 2) gives "07". A number wider than the width is not cut, so
// it would lengthen the code it goes into.
QString Digits(int n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// Counts from "1", as the hot spot captions in AddModel() do, so that caption and balloon agree.
QStringList Labels(int count)
{
    QStringList labels;
    for (int i = 1; i <= count; ++i)
        labels << QString::number(i);
    return labels;
}

} // namespace

// m_positions is seeded from m_rnd, which works because m_rnd is declared before it in the class
// and so is initialised first.
BulkCatalogBuilder::BulkCatalogBuilder(CatalogWriter &writer, std::uint64_t seed, const QList<int> &makers,
                                       bool longNames)
    : m_writer(writer),
      m_rnd(seed),
      m_positions(writer, m_rnd.Next()),
      m_makers(makers),
      m_longNames(longNames)
{
    // The names lose their tie to the assembly they came from: any part may get any name. Repeated
    // names are kept and are therefore picked more often.
    for (const AssemblyText &assembly : Vocabulary::Assemblies()) {
        for (const GroupText &group : assembly.groups) {
            m_groupNames << group.name;
            m_detailNames << group.details;
            for (const SubAssemblyText &sub : group.subAssemblies)
                m_detailNames << sub.name << sub.details;
        }
    }
    m_detailNames << Vocabulary::Fasteners();
    RenderPictures();
}

void BulkCatalogBuilder::RenderPictures()
{
    // Mostly the compact formats, so that 20,000 drawings stay within a
    // few gigabytes; the bitmap is black and white.
    const PictureFormat groupFormats[] = {PictureFormat::Gif,  PictureFormat::TiffBilevel,
                                          PictureFormat::Jpeg, PictureFormat::Gif,
                                          PictureFormat::Bmp,  PictureFormat::Tiff};
    const PictureFormat assemblyFormats[] = {PictureFormat::Gif, PictureFormat::TiffBilevel};
    // A group drawing gets 22 callouts and no links; an assembly drawing gets 3 callouts and 9
    // links, one for each group.
    const auto render = [this](int callouts, int links, PictureFormat format) {
        DrawingRequest request;
        request.title = QStringLiteral("Сборочный чертёж");
        request.number = QStringLiteral("ДЕМО-%1 СБ").arg(m_rnd.Between(1000000, 9999999));
        request.callouts = Labels(callouts);
        for (int i = 1; i <= links; ++i)
            request.links << QString::number(i);
        request.seed = m_rnd.Next();
        request.size = kPictureSize;
        const RenderedDrawing d = DrawingPainter::Render(request);
        // At one bit per pixel, 1200 x 850 pixels take about 130 KB uncompressed; at 32 bits they
        // would take about 4 MB.
        const QImage image =
            format == PictureFormat::Bmp ? d.image.convertToFormat(QImage::Format_Mono) : d.image;
        return Picture {EncodePicture(image, format), d.callouts, d.links};
    };
    for (const PictureFormat format : groupFormats)
        m_groupPictures << render(kGroupPositions, 0, format);
    for (const PictureFormat format : assemblyFormats)
        m_assemblyPictures << render(kAssemblyPositions, kGroups, format);
}

// The count runs on across assemblies and models, and AddModel() uses it to choose the next group
// picture.
int BulkCatalogBuilder::AddDrawing(int line, const Picture &picture, const QString &descr)
{
    ++m_drawings;
    return m_writer.AddPicture(line, picture.file, descr);
}

QString BulkCatalogBuilder::DetailName()
{
    QString name = m_rnd.Pick(m_detailNames);
    // Short names stop after a single draw. Long ones draw more from m_rnd, so with the same seed
    // the two settings differ in more than the names.
    if (!m_longNames)
        return name;
    // Where the part goes, what it fits and how it is made, until the name
    // is as long as wanted.
    static const QStringList details = {
        QStringLiteral("передний"),
        QStringLiteral("задний"),
        QStringLiteral("левый"),
        QStringLiteral("правый"),
        QStringLiteral("в сборе"),
        QStringLiteral("с кронштейном крепления"),
        QStringLiteral("усиленный"),
        QStringLiteral("М10х1,25"),
        QStringLiteral("М12х1,5"),
        QStringLiteral("ГОСТ 7798-70"),
        QStringLiteral("для автомобилей с двигателем ЯМЗ-238"),
        QStringLiteral("ремонтный размер 1"),
        QStringLiteral("с уплотнительным кольцом"),
        QStringLiteral("(комплект)"),
        QStringLiteral("коробки передач"),
        QStringLiteral("моста заднего"),
        QStringLiteral("кабины"),
        QStringLiteral("рамы"),
        QStringLiteral("оцинкованный"),
        QStringLiteral("с резьбовой втулкой"),
        QStringLiteral("исполнение 2"),
        QStringLiteral("шасси 6х4"),
    };
    // A target length, not a promise: a picked name that is already this long stays as it is.
    const int wanted = m_rnd.Between(40, 80);
    while (name.size() < wanted) {
        const QString &more = m_rnd.Pick(details);
        // The 1 is for the space. At 70 characters, a 12-character addition would make 83, so the
        // name stays at 70 even if 78 was wanted. The longest addition has 36 characters, so this
        // exit is only taken from 44 characters up and never leaves a name under 40.
        if (name.size() + 1 + more.size() > 80)
            break;
        name += u' ' + more;
    }
    return name;
}

// The index is the only thing that tells the models' codes apart (0 gives 60000, 1 gives 60001),
// so each index should be used once.
void BulkCatalogBuilder::AddModel(int index)
{
    const QString code1 = QString::number(60000 + index);
    const int modelLine =
        m_writer.AddLine(DemoGroups::Model, QStringLiteral("Модель ДЕМО-%1").arg(code1), code1);
    const int modelNode = m_writer.AddNode(modelLine, std::nullopt, false);

    const auto addPart = [&](int spot, const QString &code2) {
        // The id 0 is a placeholder. AddDetail() works on its own copy and returns the real id,
        // which must be in the row before Fill() gets it.
        DetailRow row {
            0, code1, code2, QStringLiteral("00"), QStringLiteral("00"), DetailName(), !m_rnd.Chance(12)};
        // Most bulk details come without a known maker, as in real catalogues.
        const QList<int> makers = m_rnd.Chance(30) ? QList<int> {m_rnd.Pick(m_makers)} : QList<int> {};
        row.id = m_writer.AddDetail(row, makers);
        m_positions.Fill(spot, row, makers, m_rnd.Between(1, 4));
    };

    for (int a = 0; a < kAssemblies; ++a) {
        // Wraps round when the vocabulary has fewer than 20 assemblies; the number below still
        // differs, running from 10 to 86 in steps of 4 and so keeping two digits.
        const AssemblyText &text = Vocabulary::Assemblies()[a % Vocabulary::Assemblies().size()];
        const QString assemblyNumber = QString::number(10 + a * 4);
        const int assemblyLine = m_writer.AddLine(DemoGroups::Assembly, text.name, assemblyNumber);
        const int assemblyNode = m_writer.AddNode(assemblyLine, modelNode, false);

        // Line ids in group order, kept for the links on the assembly drawing: link i leads to
        // groupLines[i].
        QList<int> groupLines;
        for (int g = 1; g <= kGroups; ++g) {
            const QString groupNumber = QString(assemblyNumber + Digits(g, 2));
            // Runs on through all group names from one assembly to the next: assembly 0 takes
            // indexes 1 to 9, assembly 1 goes on from 10, wrapping at the end of the list.
            const QString groupName = m_groupNames[(a * kGroups + g) % m_groupNames.size()];
            const int groupLine = m_writer.AddLine(DemoGroups::Group, groupName, groupNumber);
            groupLines << groupLine;
            const int groupNode = m_writer.AddNode(groupLine, assemblyNode, false);
            for (int s = 1; s <= kSubGroups; ++s) {
                const int subLine = m_writer.AddLine(DemoGroups::SubGroup, DetailName(),
                                                     QString(groupNumber + Digits(s * 10, 3)));
                m_writer.AddNode(subLine, groupNode, false);
            }

            // Read before AddDrawing() raises the count. In the first model, assembly 0 uses
            // drawings 0 to 8 for its groups and 9 for itself, so assembly 1 starts at 10 % 6 =
            // picture 4.
            const Picture &picture = m_groupPictures[m_drawings % m_groupPictures.size()];
            const int pic = AddDrawing(groupLine, picture, groupName);
            // 44 parts in steps of 5 give 200 to 415, always three digits. The first part of group
            // 1001 becomes 10012000.
            int n = 200;
            for (int i = 0; i < picture.callouts.size(); ++i) {
                const int spot = m_writer.AddHotSpot(pic, picture.callouts[i], QString::number(i + 1), i + 1,
                                                     std::nullopt);
                for (int k = 0; k < kDetailsPerPosition; ++k, n += 5)
                    addPart(spot, QString(groupNumber + Digits(n, 3) + '0'));
            }
        }

        // Comes after the groups because its links refer to their lines, which must exist by then.
        const Picture &picture = m_assemblyPictures[a % m_assemblyPictures.size()];
        const int pic = AddDrawing(assemblyLine, picture, text.name);
        for (int i = 0; i < picture.callouts.size(); ++i) {
            const int spot =
                m_writer.AddHotSpot(pic, picture.callouts[i], QString::number(i + 1), i + 1, std::nullopt);
            // "00" stands where a group number would be. Groups count from 01, so these codes,
            // such as 10001000, cannot meet those of group parts.
            addPart(spot, QString(assemblyNumber + QStringLiteral("00") + Digits(100 + i * 5, 3) + '0'));
        }
        // Captions start again at 1, but positions go on after the callouts: with 3 callouts, the
        // links take 4 to 12.
        for (int i = 0; i < picture.links.size(); ++i)
            m_writer.AddHotSpot(pic, picture.links[i], QString::number(i + 1),
                                int(picture.callouts.size()) + i + 1, groupLines[i]);
    }
}

} // namespace CatalogDemo
