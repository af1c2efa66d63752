#pragma once

#include "search/outlinelistviewitem.h"

#include <QString>

class Q3ListView;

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
