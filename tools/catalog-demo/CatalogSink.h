#pragma once

#include "CatalogRows.h"

namespace CatalogDemo {

// Where the builders put the catalogue, row by row. Rows come parents
// first: a row only refers to rows added before it.
class CatalogSink {
public:
    virtual ~CatalogSink() = default;

    virtual void Add(const DicGroupRow &row) = 0;
    virtual void Add(const DicLineRow &row) = 0;
    virtual void Add(const TreeRow &row) = 0;
    virtual void Add(const PictureRow &row) = 0;
    virtual void Add(const HotSpotRow &row) = 0;
    virtual void Add(const DetailRow &row) = 0;
    virtual void Add(const DetailOfSpotRow &row) = 0;
    virtual void Add(const EnterpriseRow &row) = 0;
    virtual void Add(const DetailMakerRow &row) = 0;
    virtual void Add(const DocumentRow &row) = 0;
    virtual void Add(const DocumentOfNodeRow &row) = 0;
    virtual void Add(const IndexGroupRow &row) = 0;
};

} // namespace CatalogDemo
