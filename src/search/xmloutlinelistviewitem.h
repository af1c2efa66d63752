#pragma once

#include "search/outlinelistviewitem.h"

#include <QString>

class Q3ListView;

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
