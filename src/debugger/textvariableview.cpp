/*
 * Turns the callbacks of a value walk into appended text. Plain values and the openings of
 * structures and arrays go through appendItem, which decides on the separator, while open and
 * close keep the depth, the saved name flags and the saved truncation flags in step. A begin call
 * therefore needs its matching end call. arrayDisplayMode has to run right before the beginArray
 * it belongs to, because it leaves its result in m_truncated for open to pick up.
 */
#include "debugger/textvariableview.h"

TextVariableView::TextVariableView(int format,
                                   int maximumElements,
                                   bool showTypes,
                                   bool showNames,
                                   bool showValues,
                                   bool charPointersAsStrings,
                                   const QString &floatFormat,
                                   bool expandNested,
                                   bool showContainerValue,
                                   bool newlineBetweenTopLevel)
    : m_format(format)
    , m_maximumElements(maximumElements)
    , m_showTypes(showTypes)
    , m_showNames(showNames)
    , m_showValues(showValues)
    , m_charPointersAsStrings(charPointersAsStrings)
    , m_floatFormat(floatFormat)
    , m_expandNested(expandNested)
    , m_showContainerValue(showContainerValue)
    , m_newlineBetweenTopLevel(newlineBetweenTopLevel)
{}

TextVariableView::~TextVariableView() = default;

bool TextVariableView::getValue(ExpressionValue &value) const
{
    // The argument is overwritten even when the result is false; it then receives the
    // default-constructed value.
    value = m_lastValue;
    return m_hasValue;
}

void TextVariableView::setContext(const DebugContext &) {}

VariableDisplayMode
TextVariableView::pointerDisplayMode(const QString &, const QString &pointeeType, quint32, int &)
{
    // The type name is compared exactly, so "unsigned char" or "char *" gets the default mode. The
    // count is left as it came.
    if (m_charPointersAsStrings
        && (pointeeType == QLatin1String("char") || pointeeType == QLatin1String("const char")))
        return VariableDisplayMode::String;
    return VariableDisplayMode::Default;
}

VariableDisplayMode
TextVariableView::arrayDisplayMode(const QString &, const QString &, unsigned &count)
{
    // A negative maximum means no limit. With a maximum of 3, a count of 10 is lowered to 3 and
    // marked as truncated, while a count of exactly 3 is left alone and unmarked.
    if (m_maximumElements >= 0 && unsigned(m_maximumElements) < count) {
        count = unsigned(m_maximumElements);
        m_truncated = true;
    } else {
        m_truncated = false;
    }
    return VariableDisplayMode::Array;
}

void TextVariableView::appendItem(const QString &name,
                                  const QString &type,
                                  const QString &valueText)
{
    // The line break applies at depth 0 only; members and elements are separated by ", " in either
    // mode. m_atStart falls only once something was written, so an item that shows nothing leaves
    // no separator behind it.
    if (!m_atStart)
        text += !m_newlineBetweenTopLevel || m_depth != 0 ? QStringLiteral(", ")
                                                          : QStringLiteral("\n");
    if (m_showTypes) {
        text += type + QLatin1Char(' ');
        m_atStart = false;
    }
    if (m_showNames) {
        text += name;
        m_atStart = false;
    }
    // The "=" depends on the name flag, which is off among array elements: "x=[1, 2]" but
    // "s={a=1}".
    if (m_showValues) {
        if (m_showNames)
            text += QLatin1Char('=');
        text += valueText;
        m_atStart = false;
    }
}

void TextVariableView::addValue(const QString &name,
                                const QString &,
                                const ExpressionValue &value,
                                const QString &type,
                                const QString &)
{
    if (m_depth != 0 && !m_expandNested)
        return;
    // Format 11 is not used as a radix: it renders in base 10 and sets a flag of toString instead.
    // Other codes are passed on as they are.
    const int radix = m_format == 11 ? 10 : m_format;
    appendItem(name, type, value.toString(radix, m_format == 11, m_format == 1, m_floatFormat));
    // Only plain top-level values are remembered for getValue; open stores nothing, so a structure
    // or array does not count as one.
    if (m_depth == 0) {
        m_lastValue = value;
        m_hasValue = true;
    }
}

void TextVariableView::open(const QString &name,
                            const QString &type,
                            const ExpressionValue &value,
                            bool structure)
{
    // Inside a container that is not expanded nothing of its members shows.
    if (m_depth == 0 || m_expandNested) {
        QString bracket = m_showContainerValue ? value.toString(16) : QString();
        // When expanding, the bracket stays open here and close() completes it after the members.
        // Otherwise "{...}" or "[...]" is already the whole rendering and close() adds no bracket.
        if (m_expandNested)
            bracket += structure ? QStringLiteral("{") : QStringLiteral("[");
        else
            bracket += structure ? QStringLiteral("{...}") : QStringLiteral("[...]");
        appendItem(name, type, bracket);
    }
    // The first member follows its bracket without a separator. The depth rises for containers
    // that are not rendered too, so that their members stay hidden and close() balances.
    m_atStart = true;
    ++m_depth;
    m_namesShown.append(m_showNames);
    // Members of a structure show their names and array elements do not, whatever the caller asked
    // for at the top level. This has to follow appendItem, which still needs the outer setting for
    // the container's own name.
    m_showNames = structure;
    // Saved per array, since an array nested in this one overwrites m_truncated before this one
    // closes.
    if (!structure)
        m_truncatedArrays.append(m_truncated);
}

void TextVariableView::close(bool structure)
{
    bool truncated = false;
    if (!structure && !m_truncatedArrays.isEmpty()) {
        truncated = m_truncatedArrays.last();
        m_truncatedArrays.removeLast();
    }
    if (m_depth > 0)
        --m_depth;
    if (m_expandNested) {
        if (structure)
            text += QLatin1Char('}');
        else
            text += truncated ? QStringLiteral(",...]") : QStringLiteral("]");
    }
    // Whatever follows the container needs a separator, even when the container was empty and left
    // the flag set.
    m_atStart = false;
    if (!m_namesShown.isEmpty()) {
        m_showNames = m_namesShown.last();
        m_namesShown.removeLast();
    }
}

void *TextVariableView::beginStructure(const QString &name,
                                       const QString &,
                                       const ExpressionValue &value,
                                       const QString &type,
                                       const QString &,
                                       int)
{
    open(name, type, value, true);
    // No cookie is needed: the nesting lives in the member stacks, and the end functions ignore
    // their argument.
    return nullptr;
}

void TextVariableView::endStructure(void *)
{
    close(true);
}

void *TextVariableView::beginArray(const QString &name,
                                   const QString &,
                                   const ExpressionValue &value,
                                   const QString &type,
                                   const QString &,
                                   int)
{
    open(name, type, value, false);
    return nullptr;
}

void TextVariableView::endArray(void *)
{
    close(false);
}

void TextVariableView::clear() {}

XMLElement *TextVariableView::displayTemplate(const QString &)
{
    return nullptr;
}

bool TextVariableView::showMemberFunctions()
{
    return false;
}
