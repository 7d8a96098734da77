#pragma once

#include "CatalogSink.h"

#include <FbQuery.h>
#include <FbTransaction.h>

#include <array>
#include <memory>

class TFbDatabase;

namespace CatalogDemo {

// Writes the rows into a catalogue database: one prepared INSERT per table,
// re-executed for every row, in large write transactions committed every
// so many rows and at Commit(). Rows not yet committed when the sink is
// destroyed are rolled back.
class DatabaseSink final : public CatalogSink {
public:
    explicit DatabaseSink(TFbDatabase &database, int rowsPerTransaction = 20000);
    ~DatabaseSink() override;

    void Add(const DicGroupRow &row) override;
    void Add(const DicLineRow &row) override;
    void Add(const TreeRow &row) override;
    void Add(const PictureRow &row) override;
    void Add(const HotSpotRow &row) override;
    void Add(const DetailRow &row) override;
    void Add(const DetailOfSpotRow &row) override;
    void Add(const EnterpriseRow &row) override;
    void Add(const DetailMakerRow &row) override;
    void Add(const DocumentRow &row) override;
    void Add(const DocumentOfNodeRow &row) override;
    void Add(const IndexGroupRow &row) override;

    // Commits every row added so far.
    void Commit();
    qint64 RowCount() const { return m_rows; }

private:
    enum Table {
        DicGroup,
        DicLine,
        Tree,
        Picture,
        HotSpot,
        Detail,
        DetailOfSpot,
        Enterprise,
        DetailMaker,
        Document,
        DocumentOfNode,
        IndexGroup,
        TableCount
    };

    TFbQuery &Insert(Table table);
    void Executed(TFbQuery &query);

    TFbTransaction m_transaction;
    std::array<std::unique_ptr<TFbQuery>, TableCount> m_inserts;
    int m_rowsPerTransaction;
    int m_pending = 0;
    qint64 m_rows = 0;
};

} // namespace CatalogDemo
