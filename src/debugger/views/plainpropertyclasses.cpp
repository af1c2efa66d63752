/*
 * Makes property classes from a table of texts when they are first asked for, and adds entries of
 * them to a list. m_classes runs parallel to m_texts, so one row number indexes both.
 */
#include "debugger/views/plainpropertyclasses.h"

#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"

#include <utility>

PlainPropertyClasses::PlainPropertyClasses(std::vector<Texts> texts)
    : m_texts(std::move(texts))
    , m_classes(m_texts.size())
{}

PlainPropertyClasses::~PlainPropertyClasses() = default;

const PropertyClass *PlainPropertyClasses::at(int which)
{
    // A row outside the table throws std::out_of_range, a negative one too, as the cast makes it
    // huge.
    std::unique_ptr<PropertyClass> &made = m_classes.at(size_t(which));
    if (!made) {
        const Texts &t = m_texts.at(size_t(which));
        made = std::make_unique<PropertyClass>(QString::fromLatin1(t.name),
                                               QString::fromLatin1(t.group),
                                               QString::fromLatin1(t.text),
                                               QString::fromLatin1(t.description),
                                               QString(),
                                               QString(),
                                               int(PropertyClass::PlainString));
    }
    return made.get();
}

void PlainPropertyClasses::append(PropertyValueList &list, int which, const QString &text)
{
    // A value the list refuses is still owned here and must be deleted.
    auto *value = new SimplePropertyValue(at(which), text);
    if (!list.appendUnique(value))
        delete value;
}
