#pragma once

#include "debugger/executablefile.h"
#include "debugger/views/symbolcolumns.h"
#include "widgets/ambrellistviewitem.h"

#include <memory>

class Q3ListViewItem;

// One row of the symbols list: a symbol, which it owns, or a source file group that totals
// the code, data and constant bytes of its members.
class SymbolsListViewItem : public AmbrelListViewItem
{
public:
    SymbolsListViewItem(Q3ListView *parent,
                        Q3ListViewItem *after,
                        std::unique_ptr<ExecutableSymbol> symbol,
                        const SymbolColumns *columns);
    SymbolsListViewItem(Q3ListViewItem *parent,
                        Q3ListViewItem *after,
                        std::unique_ptr<ExecutableSymbol> symbol,
                        const SymbolColumns *columns);
    ~SymbolsListViewItem() override;

    QString text(int column) const override;
    int compare(Q3ListViewItem *other, int column, bool ascending) const override;
    const QPixmap *pixmap(int column) const override;

    ExecutableSymbol *symbol() const { return m_symbol.get(); }

    quint32 codeSize = 0;
    quint32 dataSize = 0;
    quint32 constSize = 0;
    // The first-column text of a row without symbol (a source file group).
    QString rowText;

private:
    void init();
    QString optionalText(int column) const;

    std::unique_ptr<ExecutableSymbol> m_symbol;
    const SymbolColumns *m_columns;
    // The first-column text in upper case, the name column's sort key.
    QString m_sortName;
};
