#pragma once

#include "widgets/ambreldialog.h"
#include "widgets/ambrellistviewitem.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class AmbrelListView;
class Q3ListViewItem;
class QCheckBox;
class SearchBox;

// The words of a device-tree source: quoted strings whole, runs of name characters, and every
// other character alone; white space separates.
QStringList dtsTokenize(const QString &text);

// A property row of the device-tree editor: its value can be edited in place, and the text it
// had when the edit started is kept.
class DTSListViewItem : public AmbrelListViewItem
{
public:
    using AmbrelListViewItem::AmbrelListViewItem;

    void startRename(int column) override;
    QString savedText() const { return m_savedText; }

private:
    QString m_savedText;
};

// Shows a compiled device tree, lets the user change property values in place and keeps every
// change as an overlay entry: node reference, property name, value.
//
// A node is referred to by its label; a node without one by its path ("{/soc/uart@1000}"),
// which is how an overlay line can name it. An empty value is written as a property without a
// value ("name;").
class DTSEditDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    struct Entry
    {
        QString label;
        QString name;
        QString value;
    };

    DTSEditDialog(QWidget *parent, const QString &compiledTree, const QString &overlay);
    ~DTSEditDialog() override;

    // The overlay lines, each ending with a line break, without the header line.
    QString overlayText() const;
    // Adds, changes or (for an empty value of an existing entry) removes the entry.
    void setOverlay(const QString &label, const QString &name, const QString &value);
    const QList<Entry> &entries() const { return m_entries; }
    // The reference an overlay line uses for the node row: its label, or its path made from
    // the names of the rows above it.
    QString nodeReference(Q3ListViewItem *node) const;

    AmbrelListView *listView = nullptr;
    SearchBox *searchBox = nullptr;
    QCheckBox *showOverlayed = nullptr;

    // The header line of overlay files.
    static QString headerText();

public slots:
    void itemRenamed(Q3ListViewItem *item, int column);
    void textChanged(const QString &text);
    void showOverlayedChanged(int state);

private:
    void readOverlay(const QString &overlay);
    void readTree(const QString &tree);
    void closeAll();
    void openWithAncestors(Q3ListViewItem *item);
    void openFirst();

    QList<Entry> m_entries;
    // Node rows with a label; rows made by "/ {" (whose path is empty).
    QHash<Q3ListViewItem *, QString> m_labels;
    QSet<Q3ListViewItem *> m_roots;
};
