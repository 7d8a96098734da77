/*
 * Turns the builders' calls into rows for the sink and hands out the ids. Each kind of row has its
 * own counter, raised just before the row is added, and the new id is returned so that the caller
 * can use it in later rows. Ids passed in are not checked: the caller must add parents first.
 */
#include "CatalogWriter.h"

#include "CatalogSink.h"

namespace CatalogDemo {

CatalogWriter::CatalogWriter(CatalogSink &sink) : m_sink(sink) { }

void CatalogWriter::AddGroup(int id, const QString &name, bool forTree)
{
    m_sink.Add(DicGroupRow {id, name, forTree});
}

void CatalogWriter::AddFixedLine(int id, int group, const QString &value, const QString &value2)
{
    // Checked in debug builds only; using an id twice is not noticed here.
    Q_ASSERT(id >= kFixedLinesFirst && id <= kFixedLinesLast);
    m_sink.Add(DicLineRow {id, group, value, value2});
}

int CatalogWriter::AddLine(int group, const QString &value, const QString &value2)
{
    if (++m_line == kFixedLinesFirst)
        m_line = kFixedLinesLast + 1;
    m_sink.Add(DicLineRow {m_line, group, value, value2});
    return m_line;
}

int CatalogWriter::AddNode(int line, std::optional<int> parent, bool expanded)
{
    m_sink.Add(TreeRow {++m_node, line, parent, expanded});
    return m_node;
}

int CatalogWriter::AddPicture(std::optional<int> line, const QByteArray &file, const QString &descr)
{
    m_sink.Add(PictureRow {++m_picture, line, file, descr});
    return m_picture;
}

int CatalogWriter::AddHotSpot(int picture, const QRect &rect, const QString &caption, int position,
                              std::optional<int> line)
{
    m_sink.Add(HotSpotRow {++m_spot, picture, rect, caption, position, line});
    return m_spot;
}

int CatalogWriter::AddDetail(DetailRow row, const QList<int> &makers)
{
    // Replaces whatever id the caller's row had. The detail goes in before its maker rows, which
    // refer to it; an empty list adds none.
    row.id = ++m_detail;
    m_sink.Add(row);
    for (const int maker : makers)
        m_sink.Add(DetailMakerRow {row.id, maker});
    return row.id;
}

void CatalogWriter::AddDetailOfSpot(const DetailOfSpotRow &row)
{
    m_sink.Add(row);
}

int CatalogWriter::AddEnterprise(EnterpriseRow row)
{
    row.id = ++m_enterprise;
    m_sink.Add(row);
    return row.id;
}

int CatalogWriter::AddDocument(const QString &name)
{
    m_sink.Add(DocumentRow {++m_document, name});
    return m_document;
}

void CatalogWriter::AddDocumentOfNode(int document, int node)
{
    m_sink.Add(DocumentOfNodeRow {document, node});
}

int CatalogWriter::AddIndexGroup(std::optional<int> parent, const QString &number, const QString &name)
{
    m_sink.Add(IndexGroupRow {++m_indexGroup, parent, number, name});
    return m_indexGroup;
}

} // namespace CatalogDemo
