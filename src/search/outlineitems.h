#pragma once

#include "codemodel/codemodelrecords.h"
#include "widgets/ambrellistviewitem.h"

#include <QList>
#include <QString>

class Q3ListView;

// A row of the outline: the 0-based line it stands for, and a text that finds the row's
// place on that line. Rows are appended as the last child of their list or parent row.
class OutlineListViewItem : public AmbrelListViewItem
{
public:
    // after: the parent's (or the list's) last row, or null when it has none.
    OutlineListViewItem(Q3ListView *view, Q3ListViewItem *after, int line);
    OutlineListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, int line);

    int line() const { return m_line; }
    // By default the column-0 text.
    virtual QString contextText() const;

private:
    int m_line;
};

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

// A row of a documentation markup outline: kind 0 task, 2 subsection, 3 section, 4 chapter.
class DocGenOutlineListViewItem2 : public OutlineListViewItem
{
public:
    DocGenOutlineListViewItem2(
            Q3ListView *view, Q3ListViewItem *after, int line, int kind, const QString &text);
    DocGenOutlineListViewItem2(
            Q3ListViewItem *parent, Q3ListViewItem *after, int line, int kind, const QString &text);

    int kind() const { return m_kind; }

private:
    void init(int kind, const QString &text);

    int m_kind;
    QString m_text;
};

// A row of an XML, memory-map or device-tree outline: an element (its tag, and while closed
// its attributes and leading text), an attribute ("name=value"), a comment or a text.
class XMLOutlineListViewItem : public OutlineListViewItem
{
public:
    enum Kind { Comment = 0, Text = 1, Element = 2, Attribute = 3 };

    XMLOutlineListViewItem(Q3ListView *view,
                           Q3ListViewItem *after,
                           int line,
                           int kind,
                           const QString &text,
                           int plain);
    XMLOutlineListViewItem(Q3ListViewItem *parent,
                           Q3ListViewItem *after,
                           int line,
                           int kind,
                           const QString &text,
                           int plain);

    QString contextText() const override { return m_text; }
    QString text(int column) const override;
    QColor textColor(int column) const override;
    const QPixmap *pixmap(int column) const override;

    int kind() const { return m_kind; }
    QString tag() const { return m_text; }
    QString details;
    QString name;
    QString access;
    int size = 0;
    int start = 0;
    int address = 0;
    int registerTop = -1;
    int plain = 1;

private:
    void init(int kind, const QString &text, int plain);

    int m_kind;
    QString m_text;
};
