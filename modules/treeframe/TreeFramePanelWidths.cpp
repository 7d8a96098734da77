/*
 * Binds the two panel widths to storage settings, with defaults 235 and 225.
 */
#include "TreeFramePanelWidths.h"

#include <RegStorageUnit.h>

TTreeFramePanelWidths::TTreeFramePanelWidths(TStorage &storage)
    : LeftPanel(*storage.Reg(QStringLiteral("LeftPanelWidth"), qint32(235))),
      TreePanel(*storage.Reg(QStringLiteral("TreePanelWidth"), qint32(225)))
{
}
