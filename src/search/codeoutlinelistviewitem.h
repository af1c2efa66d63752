#pragma once

#include "codemodel/codemodelrecords.h"
#include "search/outlinelistviewitem.h"

#include <QList>
#include <QString>

class Q3ListView;

// A row of the code outline: a copy of the symbol it stands for, the parameters of a
// function, and its type (0 namespace, 1 class, 2 function, 3 variable, 4 typedef or
// declaration, 5 struct or union, 8 preprocessing directive, 9 macro, 10 include). Group rows
// ("File scope variables", "#defines") have the type of the rows they hold.
class CodeOutlineListViewItem : public OutlineListViewItem
{
public:
    CodeOutlineListViewItem(Q3ListView *view,
                            Q3ListViewItem *after,
                            int line,
                            int type,
                            const QString &text,
                            int access);
    CodeOutlineListViewItem(Q3ListViewItem *parent,
                            Q3ListViewItem *after,
                            int line,
                            int type,
                            const QString &text,
                            int access);

    QString contextText() const override { return m_contextText; }
    int type() const { return m_type; }
    bool isGroup() const { return m_group; }
    void setGroup(bool group) { m_group = group; }
    bool hasSymbol() const { return m_hasSymbol; }
    const CodeModelSymbol &symbol() const { return m_symbol; }
    void setSymbol(const CodeModelSymbol &symbol);
    const QList<CodeModelSymbol> &parameters() const { return m_parameters; }
    void addParameter(const CodeModelSymbol &parameter) { m_parameters.append(parameter); }

private:
    void init(int type, const QString &text, int access);

    CodeModelSymbol m_symbol;
    bool m_hasSymbol = false;
    QList<CodeModelSymbol> m_parameters;
    int m_type;
    QString m_contextText;
    bool m_group = false;
};
