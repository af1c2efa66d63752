/*
 * Shows a compiled device tree as rows of nodes and properties whose values can be edited, and
 * keeps the edits as a list of overlay entries. The existing overlay is read before the tree,
 * since the tree reader marks in bold the properties the overlay names. An edit passes from
 * startRename, which saves the old value, to itemRenamed, which restores delimiters and records
 * the result under a reference to the parent node. overlayText writes the entries in the form
 * readOverlay reads. The search box and the check box only open and close rows.
 */
#include "explorer/dtseditdialog.h"

#include "compat/q3listviewitemiterator.h"
#include "explorer/cmakelistsdialog.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/imagecatalogue.h"
#include "widgets/searchbox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPair>
#include <QSet>
#include <QVector>

namespace {

// Decides what dtsTokenize keeps together as one word. Characters such as "@", ":", "/" and "&"
// are left out, so each becomes a token of its own; the readers depend on that to see labels,
// paths and references, and they join the pieces of a name like uart@1000 again themselves.
bool isDtsNameCharacter(QChar c)
{
    static const QString alphabet = QStringLiteral(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789,._+-#");
    return alphabet.contains(c);
}

// Reads tokens one after another; an empty text past the end.
class TokenCursor
{
public:
    explicit TokenCursor(const QString &text)
        : m_tokens(dtsTokenize(text))
    {}
    // No token is ever empty, because even an empty string in the text keeps its two quotes, so
    // the readers can take an empty result as the end.
    QString next() { return m_index < m_tokens.size() ? m_tokens.at(m_index++) : QString(); }

private:
    QStringList m_tokens;
    int m_index = 0;
};

// A cell list or string keeps its brackets or quotes when the user typed only what is inside.
QString restoreDelimiters(const QString &old, QString typed)
{
    // Adds just the missing side: with "<1>" as the old value, "2 3" becomes "<2 3>" and "<2 3"
    // gets its closing bracket. Clearing the text gives "<>", not an empty value, so it does not
    // count as a removal in setOverlay.
    auto wrap = [&typed](QChar open, QChar close) {
        if (!typed.startsWith(open))
            typed.prepend(open);
        // The size test matters for quotes, where one character both opens and closes: an empty
        // text has just become a single quote, which already ends with a quote but still needs its
        // partner.
        if (!typed.endsWith(close) || typed.size() == 1)
            typed.append(close);
    };
    if (old.startsWith(QLatin1Char('<')) || old.endsWith(QLatin1Char('>')))
        wrap(QLatin1Char('<'), QLatin1Char('>'));
    else if (old.startsWith(QLatin1Char('"')) || old.endsWith(QLatin1Char('"')))
        wrap(QLatin1Char('"'), QLatin1Char('"'));
    return typed;
}

// The overlay entries' property names by the nodes they name, for reading a tree in one pass:
// labels in a table, and paths ("{/soc/uart@1000}") as a tree of their parts, so that a node's
// entries are found by walking one step from its parent's place, whatever the depth.
class EntryIndex
{
public:
    explicit EntryIndex(const QList<DTSEditDialog::Entry> &entries)
        : m_parts(1)
    {
        for (const DTSEditDialog::Entry &entry : entries) {
            m_byLabel[entry.label].insert(entry.name);
            const QString &label = entry.label;
            // The shortest path label is "{/}", three characters long; plain labels stop here and
            // are found through m_byLabel alone.
            if (label.size() < 3 || !label.startsWith(QLatin1String("{/"))
                || !label.endsWith(QLatin1Char('}')))
                continue;
            // "{/a/b}" has the parts "", "a", "b"; the first is the place of the root's path.
            const QStringList parts = label.mid(1, label.size() - 2).split(QLatin1Char('/'));
            // Places are indexes into m_parts rather than pointers, so they stay valid when
            // child() appends and the vector moves its contents.
            int place = 0;
            for (int i = 1; i < parts.size(); ++i)
                place = child(place, parts.at(i), true);
            m_parts[place].names.insert(entry.name);
        }
    }

    // The place of the path "" (the root row's children start from it).
    static int rootPlace() { return 0; }
    // The place of the path of a node named word under the node at place; -1 for a path that
    // no entry names or starts with.
    int below(int place, const QString &word) const
    {
        const QStringList parts = word.split(QLatin1Char('/'));
        for (const QString &part : parts) {
            // A missing part ends the walk here, before child() would use -1 as an index. The same
            // test lets a node under an unknown parent pass -1 straight on to its own children.
            if (place < 0)
                return -1;
            place = child(place, part);
        }
        return place;
    }
    // The pointer leads into the index itself, so it holds only while the index lives and is not
    // changed. A place that is merely part of a longer path has no names and gives null.
    const QSet<QString> *namesAt(int place) const
    {
        return place >= 0 && !m_parts.at(place).names.isEmpty() ? &m_parts.at(place).names
                                                                : nullptr;
    }
    const QSet<QString> *namesOf(const QString &label) const
    {
        const auto found = m_byLabel.constFind(label);
        return found == m_byLabel.constEnd() ? nullptr : &*found;
    }

private:
    struct Part
    {
        QHash<QString, int> children;
        QSet<QString> names;
    };

    // Used while the index is built. With make set, a missing part is appended first and then
    // linked from its parent by its index; below() is const and so uses the other overload, which
    // never adds a part.
    int child(int place, const QString &part, bool make = false)
    {
        const auto found = m_parts.at(place).children.constFind(part);
        if (found != m_parts.at(place).children.constEnd())
            return *found;
        if (!make)
            return -1;
        m_parts.append(Part());
        m_parts[place].children.insert(part, m_parts.size() - 1);
        return m_parts.size() - 1;
    }
    int child(int place, const QString &part) const
    {
        return m_parts.at(place).children.value(part, -1);
    }

    QVector<Part> m_parts;
    QHash<QString, QSet<QString>> m_byLabel;
};

} // namespace

// Yields quoted strings with their quotes, runs of name characters, and each other visible
// character singly; white space only separates. For example, reg = <0x10 2>; gives reg, =, <,
// 0x10, 2, > and ;.
QStringList dtsTokenize(const QString &text)
{
    QStringList tokens;
    const int n = text.size();
    int j = 0;
    while (j < n) {
        const QChar c = text.at(j);
        if (c == QLatin1Char('"')) {
            // A string without a closing quote ends the reading: the tokens found before it are
            // kept and the rest of the text is dropped.
            const int close = text.indexOf(QLatin1Char('"'), j + 1);
            if (close < 0)
                break;
            tokens << text.mid(j, close - j + 1);
            j = close + 1;
        } else if (c.isSpace()) {
            ++j;
        } else if (isDtsNameCharacter(c)) {
            int end = j + 1;
            while (end < n && isDtsNameCharacter(text.at(end)))
                ++end;
            tokens << text.mid(j, end - j);
            j = end;
        } else {
            tokens << QString(c);
            ++j;
        }
    }
    return tokens;
}

void DTSListViewItem::startRename(int column)
{
    // By the time itemRenamed runs, the row holds the typed text, so the old value has to be saved
    // before editing begins; restoreDelimiters takes the delimiters from it.
    m_savedText = text(column);
    AmbrelListViewItem::startRename(column);
}

QString DTSEditDialog::headerText()
{
    return QStringLiteral("// KORVEL Quillbay auto generated");
}

DTSEditDialog::DTSEditDialog(QWidget *parent, const QString &compiledTree, const QString &overlay)
    : AmbrelDialog(parent,
                   "DTSEditDialog",
                   true,
                   "DTS Edit Dialog",
                   QSize(int(600 * 1.618), 600),
                   Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setCaption(QStringLiteral("Device Tree"));
    makeExplorerDialogHeading(this, QStringLiteral("Edit Device Tree Properties"));
    auto *layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(5);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    searchBox = new SearchBox(mainFrame(), "dts-search", SearchBox::ClearButton);
    searchBox->lineEdit->description = QStringLiteral("Search Properties");
    searchBox->setMinimumWidth(50);
    showOverlayed = new QCheckBox(QStringLiteral("Show Overlayed Properties"), mainFrame());
    row->addWidget(searchBox, 1);
    row->addWidget(showOverlayed);
    layout->addLayout(row);
    listView = new AmbrelListView(mainFrame(), "dts-properties");
    listView->addColumn(QStringLiteral("name"));
    listView->addColumn(QStringLiteral("value"));
    listView->setFrameStyle(QFrame::Box | QFrame::Plain);
    listView->setLineWidth(1);
    listView->setContentsMargins(1, 1, 1, 1);
    listView->setItemMargin(1);
    listView->setRootIsDecorated(true);
    listView->setAllColumnsShowFocus(true);
    listView->setHScrollBarMode(Q3ScrollView::AlwaysOff);
    // A sort column of -1 turns sorting off, so the rows stay in the order of the tree text.
    listView->setSorting(-1);
    // Values can be long: the value column takes the width the names leave.
    listView->setColumnWidth(0, 300);
    listView->setResizeMode(Q3ListView::LastColumn);
    layout->addWidget(listView, 1);
    createButtons(Ok | Default | Accepts | NoResult, Cancel | Escape | Rejects | NoResult);

    connect(listView,
            qOverload<Q3ListViewItem *, int>(&Q3ListView::itemRenamed),
            this,
            &DTSEditDialog::itemRenamed);
    connect(searchBox->lineEdit, &QLineEdit::textChanged, this, &DTSEditDialog::textChanged);
    connect(showOverlayed, &QCheckBox::stateChanged, this, &DTSEditDialog::showOverlayedChanged);

    // The order matters: readTree builds its index from m_entries, so with an empty list no row
    // would be marked as overlaid.
    readOverlay(overlay);
    readTree(compiledTree);
}

DTSEditDialog::~DTSEditDialog() = default;

void DTSEditDialog::readOverlay(const QString &overlay)
{
    // Recorded as setOverlay records, with the entries found by a table and a dropped entry
    // only marked, so that a long overlay is read in linear time; the list is made at the end.
    QVector<Entry> entries(m_entries.begin(), m_entries.end());
    QVector<bool> dropped(entries.size(), false);
    QHash<QPair<QString, QString>, int> positions;
    for (int i = 0; i < entries.size(); ++i)
        positions.insert(qMakePair(entries.at(i).label, entries.at(i).name), i);
    // An empty value has two meanings. For a new key it records a property without a value; for a
    // known key it drops the entry. The key is then forgotten, so a later mention is appended at
    // the end as a new entry.
    const auto record = [&](const QString &label, const QString &name, const QString &value) {
        const QPair<QString, QString> key(label, name);
        const auto found = positions.constFind(key);
        if (found != positions.constEnd()) {
            if (value.isEmpty()) {
                dropped[*found] = true;
                positions.erase(found);
            } else {
                entries[*found].value = value;
            }
            return;
        }
        positions.insert(key, entries.size());
        entries.append({label, name, value});
        dropped.append(false);
    };
    TokenCursor tokens(overlay);
    for (QString token = tokens.next(); !token.isEmpty(); token = tokens.next()) {
        // Everything up to the next "&" is skipped, which also passes over the words of a leading
        // comment line.
        if (token != QLatin1String("&"))
            continue;
        QString label = tokens.next();
        if (label == QLatin1String("{")) {
            // A node named by its path.
            QString path;
            QString part = tokens.next();
            for (; !part.isEmpty() && part != QLatin1String("}"); part = tokens.next())
                path += part;
            // The tokens /, soc, /, uart, @ and 1000 join into "{/soc/uart@1000}", the same
            // spelling nodeReference produces, so entries read here and entries from edits share
            // their keys.
            label = QLatin1Char('{') + path + QLatin1Char('}');
        }
        if (tokens.next() != QLatin1String("{"))
            continue;
        QString current = tokens.next();
        while (!current.isEmpty() && current != QLatin1String("}")) {
            const QString name = current;
            current = tokens.next();
            if (current == QLatin1String("="))
                current = tokens.next();
            QStringList value;
            // The value runs to the semicolon and is joined with single spaces, so <1 2> is kept
            // as "< 1 2 >". A property without "=" arrives here at its semicolon and gets an empty
            // value.
            for (; !current.isEmpty() && current != QLatin1String(";"); current = tokens.next())
                value << current;
            record(label, name, value.join(QLatin1Char(' ')));
            current = tokens.next();
        }
        // Takes the semicolon that follows the closing brace.
        tokens.next();
    }
    m_entries.clear();
    for (int i = 0; i < entries.size(); ++i) {
        if (!dropped.at(i))
            m_entries.append(entries.at(i));
    }
}

void DTSEditDialog::readTree(const QString &tree)
{
    // One pass, each row added after its parent's last child as that is known: the cost
    // stays linear in the text, however deep the nodes nest or however many rows one has.
    // A row keeps only its own name; a path is made when a reference is asked for.
    const EntryIndex index(m_entries);
    struct NodeState
    {
        int place = -1; // in the entry index
        // Points into the index above, which is const and outlives this table.
        const QSet<QString> *names = nullptr;
    };
    QHash<Q3ListViewItem *, NodeState> states;
    QHash<Q3ListViewItem *, Q3ListViewItem *> lastChild; // the list view's own under null
    TokenCursor tokens(tree);
    Q3ListViewItem *node = nullptr;
    const QPixmap *braces = bracesPixmap();
    for (QString token = tokens.next(); !token.isEmpty(); token = tokens.next()) {
        if (token == QLatin1String("/")) {
            const QString after = tokens.next();
            if (after == QLatin1String("dts-v1")) {
                // Skips the "/" and ";" that end the version line.
                tokens.next();
                tokens.next();
            } else if (after == QLatin1String("{")) {
                auto *root = new AmbrelListViewItem(listView, nullptr, QStringLiteral("/"));
                m_roots.insert(root);
                states.insert(root,
                              {EntryIndex::rootPlace(), index.namesOf(QStringLiteral("{/}"))});
                node = root;
            }
            continue;
        }
        if (token == QLatin1String("}")) {
            // Closing the root leaves node null, because a root row has no parent.
            if (node)
                node = node->parent();
            tokens.next();
            continue;
        }
        QString word = token;
        QString label;
        QString current = tokens.next();
        // In "uart0: uart@1000 {" the first word turns out to be the label, and the name is then
        // gathered from the tokens uart, @ and 1000.
        if (current == QLatin1String(":")) {
            label = word;
            word.clear();
            current = tokens.next();
        }
        while (!current.isEmpty() && current != QLatin1String("{") && current != QLatin1String("=")
               && current != QLatin1String(";")) {
            word += current;
            current = tokens.next();
        }
        if (current == QLatin1String("{")) {
            // This is a reference into the hash, so assigning it below records the new row;
            // nothing may be inserted into lastChild in between.
            Q3ListViewItem *&last = lastChild[node];
            AmbrelListViewItem *row;
            if (label.isEmpty()) {
                row = node ? new AmbrelListViewItem(node, last, word)
                           : new AmbrelListViewItem(listView, last, word);
            } else {
                row = node ? new AmbrelListViewItem(node, last, label, word)
                           : new AmbrelListViewItem(listView, last, label, word);
                // A labelled row shows its label in column 0 and its name in column 1, an
                // unlabelled one its name in column 0. This table tells the two apart for
                // nodeReference.
                m_labels.insert(row, label);
            }
            last = row;
            if (braces)
                row->setPixmap(0, *braces);
            const int parentPlace = node ? states.value(node).place : EntryIndex::rootPlace();
            // The place is followed for labelled nodes too, since their unlabelled children are
            // named by full path. The names themselves come from the label when there is one,
            // matching the choice nodeReference makes.
            const int place = index.below(parentPlace, word);
            states.insert(row,
                          {place, label.isEmpty() ? index.namesAt(place) : index.namesOf(label)});
            node = row;
        } else if (current == QLatin1String("=") || current == QLatin1String(";")) {
            QStringList value;
            if (current == QLatin1String("=")) {
                for (current = tokens.next(); !current.isEmpty() && current != QLatin1String(";");
                     current = tokens.next())
                    value << current;
            }
            // Properties outside every node have no node to show them in.
            if (!node)
                continue;
            Q3ListViewItem *&last = lastChild[node];
            auto *row = new DTSListViewItem(node, last, word, value.join(QLatin1Char(' ')));
            last = row;
            // Only the value column can be edited. The value shown is the compiled tree's, even
            // where an overlay entry names the property.
            row->setRenameEnabled(1, true);
            const QSet<QString> *names = states.value(node).names;
            if (names && names->contains(word))
                row->setBold(true);
        }
    }
    openFirst();
}

// Gives the name an overlay uses for a node: its label if it has one, else its path in braces. An
// unlabelled codec under a labelled uart@1000 in soc gives "{/soc/uart@1000/codec}"; a null node
// gives an empty text.
QString DTSEditDialog::nodeReference(Q3ListViewItem *node) const
{
    if (!node)
        return QString();
    const auto labelled = m_labels.constFind(node);
    if (labelled != m_labels.constEnd())
        return *labelled;
    if (m_roots.contains(node))
        return QStringLiteral("{/}");
    // The path from the root: each node's name, up to a root row (whose path is empty).
    QStringList words;
    for (Q3ListViewItem *row = node; row && !m_roots.contains(row); row = row->parent())
        words.prepend(m_labels.contains(row) ? row->text(1) : row->text(0));
    return QStringLiteral("{/") + words.join(QLatin1Char('/')) + QLatin1Char('}');
}

// Keeps at most one entry for a label and name together. An empty value removes an existing entry,
// but is stored as a property without a value when there was none.
void DTSEditDialog::setOverlay(const QString &label, const QString &name, const QString &value)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        if (entry.label == label && entry.name == name) {
            if (value.isEmpty())
                m_entries.removeAt(i);
            else
                entry.value = value;
            // Leaving at once is required after removeAt, which makes the entry reference invalid.
            return;
        }
    }
    m_entries.append({label, name, value});
}

// Writes one block per entry, such as &uart0 { status = "okay"; }; and leaves out the "=" for an
// empty value, which readOverlay reads back as empty.
QString DTSEditDialog::overlayText() const
{
    QString text;
    for (const Entry &entry : m_entries) {
        text += QLatin1Char('&') + entry.label + QStringLiteral(" { ") + entry.name;
        if (!entry.value.isEmpty())
            text += QStringLiteral(" = ") + entry.value;
        text += QStringLiteral("; };\n");
    }
    return text;
}

void DTSEditDialog::itemRenamed(Q3ListViewItem *item, int column)
{
    Q_UNUSED(column)
    auto *row = dynamic_cast<DTSListViewItem *>(item);
    // Node rows are not of this type and are ignored; a property needs its parent to say which
    // node the entry belongs to.
    if (!row || !row->parent())
        return;
    const QString label = nodeReference(row->parent());
    const QString name = row->text(0);
    const QString old = row->savedText();
    const QString typed = restoreDelimiters(old, row->text(1).simplified());
    // Puts the completed text back in the row, so that the list shows exactly what is recorded.
    row->setText(1, typed);
    row->setBold(true);
    setOverlay(label, name, typed);
}

void DTSEditDialog::closeAll()
{
    for (Q3ListViewItemIterator it(listView); it.current(); ++it)
        it.current()->setOpen(false);
}

void DTSEditDialog::openWithAncestors(Q3ListViewItem *item)
{
    // The ancestors must be open as well, or the row would stay hidden inside a closed branch.
    for (Q3ListViewItem *row = item; row; row = row->parent())
        row->setOpen(true);
}

void DTSEditDialog::openFirst()
{
    if (Q3ListViewItem *first = listView->firstChild())
        first->setOpen(true);
}

void DTSEditDialog::textChanged(const QString &text)
{
    closeAll();
    if (text.isEmpty()) {
        openFirst();
        return;
    }
    // The iterator reaches a parent before its children, so closing a row that does not match
    // cannot undo a match further down, which opens it again. The comparison is case-sensitive and
    // looks at column 0 only, so a labelled node is found by its label, not its name.
    for (Q3ListViewItemIterator it(listView); it.current(); ++it) {
        Q3ListViewItem *row = it.current();
        if (row->text(0).contains(text))
            openWithAncestors(row);
        else
            row->setOpen(false);
    }
}

void DTSEditDialog::showOverlayedChanged(int state)
{
    closeAll();
    if (state == 0) {
        openFirst();
        return;
    }
    // Opens the way to each bold row, whether marked by readTree or by an edit in this dialog.
    // Other rows are not hidden, so the neighbours of a bold property show too, and any text in
    // the search box is not taken into account.
    for (Q3ListViewItemIterator it(listView); it.current(); ++it) {
        auto *row = dynamic_cast<AmbrelListViewItem *>(it.current());
        if (row && row->bold)
            openWithAncestors(row);
    }
}
