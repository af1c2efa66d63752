/*
 * Builds the rows of the outline tree and settles how each is drawn. Code and markup rows are
 * fixed at construction: both constructors of a class end in its init(), which sets the column-0
 * text and, where the type or kind has one, a picture. XML rows store their text instead and work
 * out the shown text, colour and picture on request, because the text changes as the row opens and
 * closes. The line and contextText() tie a row to its place in the source.
 */
#include "compat/q3listview.h"
#include "search/codeoutlinelistviewitem.h"
#include "search/docgenoutlinelistviewitem2.h"
#include "search/outlinelistviewitem.h"
#include "search/xmloutlinelistviewitem.h"
#include "widgets/imagecatalogue.h"

#include <QHash>

namespace {

// Null means the type has no picture (7, for example), and init() then leaves the row without a
// pixmap. Access counts for functions and variables alone: 2 picks the protected picture, 3 the
// private one, and other values the plain one, so type 2 with access 3 shows a private method.
const QPixmap *codeRowPicture(int type, int access)
{
    switch (type) {
    case 0:
        return symbolBracesPixmap();
    case 1:
    case 4:
    case 5:
    case 6:
        return symbolKeyPairPixmap();
    case 2:
        return access == 2   ? symbolProtectedMethodPixmap()
               : access == 3 ? symbolPrivateMethodPixmap()
                             : symbolMethodPixmap();
    case 3:
        return access == 2   ? symbolProtectedFieldPixmap()
               : access == 3 ? symbolPrivateFieldPixmap()
                             : symbolFieldPixmap();
    case 8:
    case 9:
    case 10:
        return symbolLinesPixmap();
    case 11:
        return exclamationPixmap();
    default:
        return nullptr;
    }
}

// A kind outside 0 to 5 gives null, which init() takes as no picture.
const QPixmap *markupRowPicture(int kind)
{
    switch (kind) {
    case 0:
        return blackDotPixmap();
    case 1:
    case 3:
    case 4:
        return blueSquarePixmap();
    case 2:
        return blueTrianglePixmap();
    case 5:
        return exclamationPixmap();
    default:
        return nullptr;
    }
}

const QPixmap *elementPicture(const QString &tag, bool plain)
{
    using Picture = QPixmap *(*)();
    // The table holds functions rather than pixmaps, so a picture is fetched when a row asks for
    // it and not when the table is first built.
    static const QHash<QString, Picture> pictures{
            {QStringLiteral("h1"), blueDotPixmap},      {QStringLiteral("h2"), blueDotPixmap},
            {QStringLiteral("h3"), blueDotPixmap},      {QStringLiteral("h4"), blueDotPixmap},
            {QStringLiteral("h5"), blueDotPixmap},      {QStringLiteral("h6"), blueDotPixmap},
            {QStringLiteral("h7"), blueDotPixmap},      {QStringLiteral("table"), tablePixmap},
            {QStringLiteral("tr"), tableRowPixmap},     {QStringLiteral("th"), tableRowPixmap},
            {QStringLiteral("td"), tableHeaderPixmap},  {QStringLiteral("img"), imagePixmap},
            {QStringLiteral("p"), paragraphPixmap},     {QStringLiteral("a"), linkPixmap},
            {QStringLiteral("li"), blackDotPixmap},     {QStringLiteral("ul"), bulletListPixmap},
            {QStringLiteral("ol"), numberedListPixmap}, {QStringLiteral("b"), boldPixmap},
            {QStringLiteral("strong"), boldPixmap},     {QStringLiteral("u"), underlinePixmap},
            {QStringLiteral("i"), italicPixmap},        {QStringLiteral("pre"), fontPixmap},
    };
    // An unlisted tag yields a null pointer here and falls through to the generic picture. The
    // lookup is case-sensitive, so "TABLE" is not found.
    const Picture picture = pictures.value(tag);
    if (picture)
        return picture();
    return plain ? tagPixmap() : bracesPixmap();
}

} // namespace

OutlineListViewItem::OutlineListViewItem(Q3ListView *view, Q3ListViewItem *after, int line)
    : AmbrelListViewItem(view, after)
    , m_line(line)
{
    renderStyle = ColumnZeroSelects;
}

OutlineListViewItem::OutlineListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, int line)
    : AmbrelListViewItem(parent, after)
    , m_line(line)
{
    renderStyle = ColumnZeroSelects;
}

// Goes through the virtual text(), so it follows what the row shows at the moment. Code and XML
// rows override it, as their shown text may differ from the words to look for on the line.
QString OutlineListViewItem::contextText() const
{
    return text(0);
}

CodeOutlineListViewItem::CodeOutlineListViewItem(Q3ListView *view,
                                                 Q3ListViewItem *after,
                                                 int line,
                                                 int type,
                                                 const QString &text,
                                                 int access)
    : OutlineListViewItem(view, after, line)
    , m_type(type)
{
    init(type, text, access);
}

CodeOutlineListViewItem::CodeOutlineListViewItem(Q3ListViewItem *parent,
                                                 Q3ListViewItem *after,
                                                 int line,
                                                 int type,
                                                 const QString &text,
                                                 int access)
    : OutlineListViewItem(parent, after, line)
    , m_type(type)
{
    init(type, text, access);
}

// The text is kept a second time as the context text, so a later setText() can change what the row
// shows without changing what is searched for on its line.
void CodeOutlineListViewItem::init(int type, const QString &text, int access)
{
    setText(0, text);
    m_contextText = text;
    if (const QPixmap *picture = codeRowPicture(type, access))
        setPixmap(0, *picture);
}

// The flag lets callers tell a row with a symbol from one whose m_symbol is still the
// default-constructed value.
void CodeOutlineListViewItem::setSymbol(const CodeModelSymbol &symbol)
{
    m_symbol = symbol;
    m_hasSymbol = true;
}

DocGenOutlineListViewItem2::DocGenOutlineListViewItem2(
        Q3ListView *view, Q3ListViewItem *after, int line, int kind, const QString &text)
    : OutlineListViewItem(view, after, line)
    , m_kind(kind)
{
    init(kind, text);
}

DocGenOutlineListViewItem2::DocGenOutlineListViewItem2(
        Q3ListViewItem *parent, Q3ListViewItem *after, int line, int kind, const QString &text)
    : OutlineListViewItem(parent, after, line)
    , m_kind(kind)
{
    init(kind, text);
}

void DocGenOutlineListViewItem2::init(int kind, const QString &text)
{
    setText(0, text);
    if (const QPixmap *picture = markupRowPicture(kind))
        setPixmap(0, *picture);
}

XMLOutlineListViewItem::XMLOutlineListViewItem(
        Q3ListView *view, Q3ListViewItem *after, int line, int kind, const QString &text, int plain)
    : OutlineListViewItem(view, after, line)
    , m_kind(kind)
{
    init(kind, text, plain);
}

XMLOutlineListViewItem::XMLOutlineListViewItem(Q3ListViewItem *parent,
                                               Q3ListViewItem *after,
                                               int line,
                                               int kind,
                                               const QString &text,
                                               int plain)
    : OutlineListViewItem(parent, after, line)
    , m_kind(kind)
{
    init(kind, text, plain);
}

// The text goes into m_text and not through setText(), since text() supplies column 0 from that
// field.
void XMLOutlineListViewItem::init(int kind, const QString &text, int plain)
{
    m_text = text;
    // The parameter hides the field of the same name, hence this->. pixmap() reads the field later
    // to choose the generic element picture.
    this->plain = plain;
    if (kind == Element) {
        highlightStart = 0;
        highlightLength = text.length();
        highlightColor = QColor(Qt::red);
    } else if (kind == Attribute) {
        highlightStart = 0;
        // Marks the name in front of the equals sign: "size=32" gives a length of 4. Without an
        // equals sign indexOf() returns -1, which qMax() turns into an empty range.
        highlightLength = qMax(0, text.indexOf(QLatin1Char('=')));
        highlightColor = QColor(0, 128, 0);
    }
}

// A closed row carries its details behind the tag, so "Register" with details "name=CTRL" reads
// "Register name=CTRL"; once open it reads "Register" again. contextText() and tag() return m_text
// alone and don't change with this.
QString XMLOutlineListViewItem::text(int column) const
{
    if (column != 0)
        return QString();
    if (isOpen() || details.isEmpty())
        return m_text;
    return m_text + QLatin1Char(' ') + details;
}

QColor XMLOutlineListViewItem::textColor(int column) const
{
    if (m_kind == Comment || m_kind == Attribute)
        return QColor(128, 128, 128);
    return OutlineListViewItem::textColor(column);
}

// The picture is looked up by m_text, without the details, because a tag with details appended
// would match no entry of the table. Attributes have no picture.
const QPixmap *XMLOutlineListViewItem::pixmap(int column) const
{
    if (column != 0)
        return nullptr;
    switch (m_kind) {
    case Comment:
        return greenDotPixmap();
    case Text:
        return textLinesPixmap();
    case Element:
        return elementPicture(m_text, plain != 0);
    default:
        return nullptr;
    }
}
