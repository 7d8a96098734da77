#pragma once

#include "CatalogRows.h"

#include <QList>

namespace CatalogDemo {

class CatalogSink;

// Gives the rows their keys, in creation order, and passes them on to the
// sink. Dictionary lines skip the block of fixed keys the options use.
class CatalogWriter {
public:
    // Keys of dictionary lines reserved for fixed lines (the options).
    static constexpr int kFixedLinesFirst = 10060;
    static constexpr int kFixedLinesLast = 10069;

    explicit CatalogWriter(CatalogSink &sink);

    CatalogSink &Sink() const { return m_sink; }

    void AddGroup(int id, const QString &name, bool forTree);
    // A line with a fixed key from the reserved block.
    void AddFixedLine(int id, int group, const QString &value, const QString &value2);
    int AddLine(int group, const QString &value, const QString &value2);
    int AddNode(int line, std::optional<int> parent, bool expanded);
    int AddPicture(std::optional<int> line, const QByteArray &file, const QString &descr);
    int AddHotSpot(int picture, const QRect &rect, const QString &caption, int position,
                   std::optional<int> line);
    // Takes the row's codes, name and flag and gives it its key.
    int AddDetail(DetailRow row, const QList<int> &makers);
    void AddDetailOfSpot(const DetailOfSpotRow &row);
    int AddEnterprise(EnterpriseRow row);
    int AddDocument(const QString &name);
    void AddDocumentOfNode(int document, int node);
    int AddIndexGroup(std::optional<int> parent, const QString &number, const QString &name);

private:
    CatalogSink &m_sink;
    int m_line = 0;
    int m_node = 0;
    int m_picture = 0;
    int m_spot = 0;
    int m_detail = 0;
    int m_enterprise = 0;
    int m_document = 0;
    int m_indexGroup = 0;
};

} // namespace CatalogDemo
