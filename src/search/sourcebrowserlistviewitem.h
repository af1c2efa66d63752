#pragma once

#include "codemodel/codemodelrecords.h"
#include "widgets/ambrellistviewitem.h"

#include <QString>

// A symbol row of the source browser: column 0 the symbol as shown, column 1 its key. The
// record belongs to the window.
class SourceBrowserListViewItem : public AmbrelListViewItem
{
public:
    SourceBrowserListViewItem(Q3ListViewItem *header, const CodeModelSymbol *symbol);

    const CodeModelSymbol *symbol() const { return m_symbol; }
    // The column-0 text up to, not including, the first "(".
    QString bareName() const;

private:
    const CodeModelSymbol *m_symbol;
};
