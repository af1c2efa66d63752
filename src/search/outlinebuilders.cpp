/*
 * Fills outline list views from code-model records, from the lines of a markup document and from a
 * tree of XML nodes. Code records go one by one through a CodeTreeBuilder, which nests rows by the
 * records' parent keys and gathers runs of like rows under headings; codeOutlineHtml later reads
 * the symbols kept in those rows. readDeviceTree parses device tree text into XMLElement nodes,
 * the form that buildElementTree turns into rows. A new row is placed after a given sibling, so
 * the builders carry the last row along to keep the source's order.
 */
#include "search/outlinebuilders.h"

#include "compat/q3listview.h"
#include "foundation/xml/xmlcharacternode.h"
#include "foundation/xml/xmlelement.h"
#include "search/codeoutlinelistviewitem.h"
#include "search/docgenoutlinelistviewitem2.h"
#include "search/documentlines.h"
#include "search/xmloutlinelistviewitem.h"
#include <QIODevice>
#include <QMap>
#include <QStringList>

#include <vector>

namespace OutlineBuilders {

namespace {

// Builds the code outline one record at a time, keeping the row last added, the row new rows
// go under and the keys of the scopes entered.
class CodeTreeBuilder
{
public:
    CodeTreeBuilder(Q3ListView *view, const CodeOptions &options)
        : m_view(view)
        , m_options(options)
    {}

    void add(const CodeModelSymbol &record);

private:
    // The sibling a new row goes after; null when the parent has no rows yet.
    Q3ListViewItem *lastChildOf(CodeOutlineListViewItem *parent) const
    {
        return parent ? parent->lastChild() : m_lastTop;
    }
    CodeOutlineListViewItem *addRow(int type, const CodeModelSymbol &record, bool withCopy);
    CodeOutlineListViewItem *makeRow(int line, int type, const QString &text, int access);
    void leaveLevel();
    void leaveRun();
    void group(int type, const QString &title, bool option);
    void openScope(int type, const CodeModelSymbol &record);

    Q3ListView *m_view;
    CodeOptions m_options;
    // The row last added at the current level: parameters are attached to it, and its type decides
    // whether a run starts or ends. Null right after a scope opens.
    CodeOutlineListViewItem *m_last = nullptr;
    // The scope or group row that new rows go under; null at the top level.
    CodeOutlineListViewItem *m_parent = nullptr;
    Q3ListViewItem *m_lastTop = nullptr;
    // Keys of the scopes entered, outermost first. Group rows have no key here, so m_parent can be
    // one level deeper than this list tells.
    QStringList m_scopes;
};

// Leaves m_last alone, so that a heading made by group does not pass for the row last added.
CodeOutlineListViewItem *
CodeTreeBuilder::makeRow(int line, int type, const QString &text, int access)
{
    CodeOutlineListViewItem *row
            = m_parent ? new CodeOutlineListViewItem(
                      m_parent, lastChildOf(m_parent), line, type, text, access)
                       : new CodeOutlineListViewItem(m_view, m_lastTop, line, type, text, access);
    if (!m_parent)
        m_lastTop = row;
    return row;
}

// Rows hold 0-based lines, records 1-based ones. The copy of the record is what codeOutlineHtml
// later reads, so a row added without it has no part in the HTML.
CodeOutlineListViewItem *
CodeTreeBuilder::addRow(int type, const CodeModelSymbol &record, bool withCopy)
{
    CodeOutlineListViewItem *row
            = makeRow(record.line - 1, type, record.displayText, record.access);
    if (withCopy)
        row->setSymbol(record);
    m_last = row;
    return row;
}

// Goes up one row. m_last becomes the last row of the level reached, usually the row just left, so
// the next record is compared with its new neighbour.
void CodeTreeBuilder::leaveLevel()
{
    if (!m_parent)
        return;
    CodeOutlineListViewItem *left = m_parent;
    m_parent = dynamic_cast<CodeOutlineListViewItem *>(left->parent());
    Q3ListViewItem *last = lastChildOf(m_parent);
    m_last = dynamic_cast<CodeOutlineListViewItem *>(last);
}

// A run of grouped rows ends: rows that follow no longer go into the group. Only group rows
// are left so; a class inside a class is a scope, left through its key.
void CodeTreeBuilder::leaveRun()
{
    // In an "#includes" heading (type 10) whose last row is also type 10, an arriving function
    // ends the run, and its row lands beside the heading instead of under it.
    if (m_last && m_parent && m_parent->isGroup() && m_last->type() != 0 && m_last->type() != 8
        && m_last->type() == m_parent->type())
        leaveLevel();
}

// Called before the row is added, since it may change m_parent. A heading appears only with the
// second row of a run: the first include is a plain row; at the second, the first is moved under a
// new heading and the second follows it there; the third finds the heading already open. A lone
// include thus stays without a heading.
void CodeTreeBuilder::group(int type, const QString &title, bool option)
{
    if (!option) {
        leaveRun();
        return;
    }
    if (m_parent && m_parent->type() == type)
        return;
    if (m_last && m_last->type() == type) {
        // Taken out before the heading is made, so that the heading can take its place at the end
        // of the same level.
        CodeOutlineListViewItem *moved = m_last;
        Q3ListViewItem *holder = moved->parent();
        if (holder)
            holder->takeItem(moved);
        else
            m_view->takeItem(moved);
        // The remembered last top row has just left the view; the heading must go after the one
        // before it, or first when none is left.
        if (!holder && m_lastTop == moved) {
            m_lastTop = nullptr;
            for (Q3ListViewItem *row = m_view->firstChild(); row; row = row->nextSibling())
                m_lastTop = row;
        }
        CodeOutlineListViewItem *groupRow = makeRow(moved->line(), type, title, 0);
        // Headings have the same type number as their rows, so this flag is what tells them from
        // scope rows in leaveRun and add.
        groupRow->setGroup(true);
        groupRow->insertItem(moved);
        groupRow->setOpen(false);
        m_parent = groupRow;
        // The moved row counts as the last one again, so leaveRun sees a row of the heading's type
        // and can close the run.
        m_last = moved;
        return;
    }
    leaveRun();
}

// An open run is left first, or the scope's row would land under its heading. Clearing m_last
// keeps the scope's first row from joining a run begun outside it.
void CodeTreeBuilder::openScope(int type, const CodeModelSymbol &record)
{
    m_scopes.append(record.key);
    leaveRun();
    CodeOutlineListViewItem *row = addRow(type, record, true);
    row->setOpen(true);
    m_parent = row;
    m_last = nullptr;
}

// Finds the level the record belongs to, then adds its row by kind. It relies on source order: a
// scope's record has to come before those of its members.
void CodeTreeBuilder::add(const CodeModelSymbol &record)
{
    // Leaves scopes until the record's parent is innermost: with N and C entered, a record whose
    // parent is N leaves C's row and drops its key. A parent that is not an entered scope, such as
    // a parameter's function, changes nothing.
    if (record.parentKey.isEmpty() || m_scopes.contains(record.parentKey)) {
        while (!m_scopes.isEmpty() && m_scopes.last() != record.parentKey) {
            if (m_parent) {
                // A group row open inside the scope is left first.
                while (m_parent && m_parent->isGroup())
                    leaveLevel();
                // Each key removed goes with one scope row, which keeps m_scopes and m_parent in
                // step.
                leaveLevel();
            }
            m_scopes.removeLast();
        }
    }
    // Types 0, 1 and 5 are the rows openScope makes. Worked out after the scopes were left, as
    // that moves m_parent; members directly in a scope row are then not gathered under file-scope
    // headings.
    const bool inScopeRow
            = m_parent && !m_parent->isGroup()
              && (m_parent->type() == 0 || m_parent->type() == 1 || m_parent->type() == 5);
    const auto fileScopeGroup = [&](int type, const QString &title) {
        if (inScopeRow)
            return;
        group(type, title, m_options.groupFileScope);
    };
    switch (record.kind) {
    case CodeModelKind::Struct:
    case CodeModelKind::Union:
    case CodeModelKind::Class:
    case CodeModelKind::ClassTemplate:
    case CodeModelKind::ClassTemplatePartialSpecialization: {
        const bool classKind
                = record.kind != CodeModelKind::Struct && record.kind != CodeModelKind::Union;
        // Only a definition opens a scope. A mere declaration becomes a type 4 row, so it shares a
        // run with neighbouring typedefs.
        if (record.isDefinition) {
            openScope(classKind ? 1 : 5, record);
        } else {
            fileScopeGroup(4, QStringLiteral("File scope typedefs"));
            addRow(4, record, false);
        }
        break;
    }
    case CodeModelKind::Field:
    case CodeModelKind::Variable:
        fileScopeGroup(3, QStringLiteral("File scope variables"));
        addRow(3, record, true);
        break;
    case CodeModelKind::Function:
    case CodeModelKind::Method:
    case CodeModelKind::Constructor:
    case CodeModelKind::Destructor:
    case CodeModelKind::ConversionFunction:
    case CodeModelKind::FunctionTemplate:
        leaveRun();
        addRow(2, record, true);
        break;
    case CodeModelKind::Parameter:
        // Attached by position, not by key: a function's parameters have to follow its record
        // before another row is added.
        if (m_last)
            m_last->addParameter(record);
        break;
    case CodeModelKind::Typedef:
        fileScopeGroup(4, QStringLiteral("File scope typedefs"));
        addRow(4, record, true);
        break;
    case CodeModelKind::Namespace:
        openScope(0, record);
        break;
    case CodeModelKind::PreprocessingDirective:
        leaveRun();
        addRow(8, record, true);
        break;
    case CodeModelKind::MacroDefinition:
        // Defines and includes go to group directly, so their runs get headings inside a scope row
        // too.
        group(9, QStringLiteral("#defines"), m_options.groupDefines);
        addRow(9, record, true);
        break;
    case CodeModelKind::InclusionDirective:
        group(10, QStringLiteral("#includes"), m_options.groupIncludes);
        addRow(10, record, true);
        break;
    default:
        break;
    }
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Lines the parameters up under the first one: "int add(" is 8 characters long, so each further
// parameter starts after 8 blanks. The pre element keeps those blanks, and escaping comes last so
// that a type such as "list<int>" is not read as a tag.
QString signatureBlock(const CodeOutlineListViewItem *row)
{
    const CodeModelSymbol &record = row->symbol();
    const QString head = record.type + QLatin1Char(' ') + record.name + QLatin1Char('(');
    const QString indent(head.length(), QLatin1Char(' '));
    QString text = head;
    bool first = true;
    for (const CodeModelSymbol &parameter : row->parameters()) {
        if (!first)
            text += QLatin1String(",\n") + indent;
        text += parameter.type + QLatin1Char(' ') + parameter.name;
        first = false;
    }
    if (record.isVariadic)
        text += QLatin1String(",\n") + indent + QLatin1String("...");
    text += QLatin1String(");");
    return QLatin1String("<pre>") + escaped(text) + QLatin1String("</pre>");
}

// Gives a single line: a line break with the indent after it shrinks to one blank.
QString simplifiedLines(const QString &text)
{
    QString joined = text;
    joined.replace(QLatin1Char('\r'), QLatin1Char(' '));
    joined.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return joined.simplified();
}

// Collects text depth first, without comments. The limit is tested before each child and no text
// is cut: at 95 characters, a text of 50 is still added with its blank, giving 146. What the
// caller has already put into details counts too.
void appendDescendantText(const XMLNode *node, QString &details)
{
    for (const XMLNode *child = node->firstChild(); child; child = child->nextSibling()) {
        if (details.length() >= 100)
            return;
        if (child->type() == XMLNode::Data || child->type() == XMLNode::CDATASection) {
            const QString text = simplifiedLines(
                    QString::fromUtf8(static_cast<const XMLCharacterNode *>(child)->text()));
            details += QLatin1Char(' ') + text;
        } else if (child->type() == XMLNode::Element) {
            appendDescendantText(child, details);
        }
    }
}

int numberAttribute(const XMLElement *element, const char *name)
{
    bool ok = false;
    // Base 0 reads C notation: "0x10" gives 16 and "010" gives 8. Text that is not a number gives
    // 0.
    const uint value = QString::fromUtf8(element->attribute(name)).trimmed().toUInt(&ok, 0);
    return ok ? int(value) : 0;
}

} // namespace

// The builder's state lasts for this one call, so the records of a file have to be passed together
// and in order.
void buildCodeOutline(Q3ListView *view, const CodeModelSymbols &records, const CodeOptions &options)
{
    CodeTreeBuilder builder(view, options);
    for (const CodeModelSymbol &record : records)
        builder.add(record);
}

QString codeOutlineHtml(const Q3ListView *view)
{
    QString html;
    bool first = true;
    // Only top-level rows are visited; rows under a scope or a heading add nothing.
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling()) {
        const auto *row = dynamic_cast<const CodeOutlineListViewItem *>(item);
        if (!row || !row->hasSymbol() || row->symbol().displayText.isEmpty()
            || row->symbol().comment.isEmpty())
            continue;
        if (!first)
            html += QLatin1String("<hr/>");
        first = false;
        html += row->type() == 2 ? signatureBlock(row) : escaped(row->symbol().displayText);
        html += escaped(row->symbol().comment);
    }
    return html;
}

// chapter is the row that titles and sections apply to, and stack holds the chapters whose
// contents are open. After split A, contents down, split B and contents up, B is a child of A, A
// is the chapter again and the next split goes beside A. A command counts only at the very start
// of its line.
void buildMarkupOutline(Q3ListView *view, const DocumentLines &lines)
{
    DocGenOutlineListViewItem2 *chapter = nullptr;
    std::vector<DocGenOutlineListViewItem2 *> stack;
    Q3ListViewItem *lastTop = nullptr;
    const auto startsWith = [](const QString &line, const char *prefix) {
        return line.startsWith(QLatin1String(prefix));
    };
    for (int number = 0; number < lines.lineCount(); ++number) {
        const QString line = lines.lineText(number);
        if (startsWith(line, "\\split")) {
            if (stack.empty()) {
                // Made without text; a following title line fills it in.
                chapter = new DocGenOutlineListViewItem2(view, lastTop, number + 1, 4, QString());
                lastTop = chapter;
            } else {
                DocGenOutlineListViewItem2 *parent = stack.back();
                chapter = new DocGenOutlineListViewItem2(
                        parent, parent->lastChild(), number + 1, 4, QString());
            }
            chapter->setOpen(true);
        } else if (startsWith(line, "\\title")) {
            // Skips the command and one separator: "\title" is 6 characters, so the text starts at
            // 7. The offsets 9, 12 and 6 below follow the same way.
            if (chapter)
                chapter->setText(0, line.mid(7));
        } else if (startsWith(line, "\\contents down")) {
            if (chapter)
                stack.push_back(chapter);
        } else if (startsWith(line, "\\contents up")) {
            // A surplus "contents up" is ignored and leaves the chapter as it is.
            if (!stack.empty()) {
                chapter = stack.back();
                stack.pop_back();
            }
        } else if (startsWith(line, "\\section")) {
            if (chapter)
                new DocGenOutlineListViewItem2(
                        chapter, chapter->lastChild(), number, 3, line.mid(9));
        } else if (startsWith(line, "\\subsection")) {
            if (chapter)
                new DocGenOutlineListViewItem2(
                        chapter, chapter->lastChild(), number, 2, line.mid(12));
        } else if (startsWith(line, "\\task")) {
            if (chapter)
                new DocGenOutlineListViewItem2(
                        chapter, chapter->lastChild(), number, 0, line.mid(6));
        }
    }
}

// Adds rows for first and its following siblings, going down into elements. A null parent means
// the top level of the view; rows already there stay in front.
void buildElementTree(
        Q3ListView *view, Q3ListViewItem *parent, const XMLNode *first, bool memoryMap, int plain)
{
    Q3ListViewItem *last = nullptr;
    if (parent) {
        last = parent->lastChild();
    } else {
        for (Q3ListViewItem *row = view->firstChild(); row; row = row->nextSibling())
            last = row;
    }
    const auto append = [&](int line, int kind, const QString &text) {
        XMLOutlineListViewItem *row
                = parent ? new XMLOutlineListViewItem(parent, last, line, kind, text, plain)
                         : new XMLOutlineListViewItem(view, last, line, kind, text, plain);
        last = row;
        return row;
    };
    for (const XMLNode *node = first; node; node = node->nextSibling()) {
        switch (node->type()) {
        case XMLNode::Element: {
            const auto *element = static_cast<const XMLElement *>(node);
            XMLOutlineListViewItem *row = append(node->line(),
                                                 XMLOutlineListViewItem::Element,
                                                 QString::fromUtf8(element->name()));
            QString details;
            // The map orders the attribute rows by name, while details keeps the order of the
            // source: b="1" a="2" gives the rows a=2, b=1. A repeated name keeps its last value.
            QMap<QString, QString> byName;
            for (const XMLAttribute &attribute : element->attributes()) {
                const QString name = QString::fromUtf8(attribute.name);
                const QString value = QString::fromUtf8(attribute.value);
                details += QLatin1Char(' ') + name + QLatin1String("=\"") + value
                           + QLatin1Char('"');
                byName.insert(name, value);
            }
            // The attributes come first and use up part of the 100 characters, so an element with
            // long attributes may show no text at all.
            appendDescendantText(element, details);
            row->details = details.simplified();
            if (memoryMap) {
                row->name = element->attributeText("name");
                row->access = element->attributeText("access");
                row->size = numberAttribute(element, "size");
                row->start = numberAttribute(element, "start");
                row->address = numberAttribute(element, "address");
            }
            Q3ListViewItem *lastAttribute = nullptr;
            for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
                // Both values are filled in by one arg call, so a "%2" inside an attribute's name
                // is not taken for a place to fill.
                lastAttribute = new XMLOutlineListViewItem(
                        row,
                        lastAttribute,
                        node->line(),
                        XMLOutlineListViewItem::Attribute,
                        QStringLiteral("%1=%2").arg(it.key(), it.value()),
                        plain);
            }
            // Comes after the attribute rows: the nested call starts from the row's last child and
            // so puts the child nodes below them.
            buildElementTree(view, row, element->firstChild(), memoryMap, plain);
            break;
        }
        case XMLNode::Comment: {
            const QString text = simplifiedLines(
                    QString::fromUtf8(static_cast<const XMLCharacterNode *>(node)->text()));
            append(node->line(), XMLOutlineListViewItem::Comment, text.left(100));
            break;
        }
        case XMLNode::Data:
        case XMLNode::CDATASection: {
            const QString text = simplifiedLines(
                    QString::fromUtf8(static_cast<const XMLCharacterNode *>(node)->text()));
            // White space between elements simplifies to nothing; without this test, the
            // indentation of a document would fill the outline with blank rows.
            if (!text.isEmpty())
                append(node->line(), XMLOutlineListViewItem::Text, text);
            break;
        }
        default:
            break;
        }
    }
}

// Reads line by line, going by braces and equals signs rather than a full grammar. "uart0:
// serial@1 {" opens an element serial@1, "reg = <1 2>;" sets its attribute reg to "<1 2>", and
// "};" goes back to its parent. The caller owns the result, which is null when no line has an
// opening brace; doctype may be null and is set only when the version marker is found.
std::unique_ptr<XMLElement> readDeviceTree(QIODevice &file, QByteArray *doctype)
{
    std::unique_ptr<XMLElement> root;
    XMLElement *current = nullptr;
    int number = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(32768);
        // An empty read before the end means reading failed; going on could loop forever.
        if (line.isEmpty() && !file.atEnd())
            break;
        const int lineNumber = number++;
        if (line.contains("/dts-v1/;") && doctype)
            *doctype = "dts-v1";
        const QByteArray trimmed = line.trimmed();
        // The node's name: its first word, past the labels ("uart0:") the compiler writes
        // before it.
        const auto firstWord = [&trimmed]() {
            // Simplified first, so tabs and runs of blanks do not produce empty words.
            const QList<QByteArray> words = trimmed.simplified().split(' ');
            for (const QByteArray &word : words) {
                if (!word.endsWith(':'))
                    return word;
            }
            return words.value(0);
        };
        if (line.contains('{')) {
            auto element = std::make_unique<XMLElement>(firstWord());
            element->setLine(lineNumber);
            XMLElement *made = element.get();
            // The parent takes over the element, or root does; made stays usable because only the
            // owner changes. With a further top-level node current stays null, so its properties
            // and nested nodes are passed over as well.
            if (current)
                current->appendChild(element.release());
            else if (!root)
                root = std::move(element);
            else
                continue; // a second top-level node: the outline shows the first
            current = made;
        } else if (!line.contains('}') && line.contains('=') && current) {
            // Splits at the first equals sign, keeps the first word before it as the name and cuts
            // the value at the first semicolon, dropping a trailing comment. Properties without a
            // value have no equals sign and are not recorded.
            const int equals = trimmed.indexOf('=');
            QByteArray name = trimmed.left(equals).trimmed();
            const int blank = name.indexOf(' ');
            if (blank >= 0)
                name = name.left(blank);
            QByteArray value = trimmed.mid(equals + 1).trimmed();
            const int semicolon = value.indexOf(';');
            if (semicolon >= 0)
                value = value.left(semicolon);
            current->setAttribute(name, value);
        }
        // Tested apart from the opening brace, so a node written as "a { };" on one line opens and
        // closes at once.
        if (line.contains('}') && current)
            current = asElement(current->parent());
    }
    return root;
}

} // namespace OutlineBuilders
