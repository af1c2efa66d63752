/*
 * Describes a setting: its name, texts, page, group, default, type and permitted values. The
 * descriptive fields come either from constructor arguments or, for the short constructor, from
 * the GUI message table under keys built from the name. These constructors finish by passing page
 * and group through normalise(), so later readers see the shortened names.
 */
#include "properties/propertyclass.h"

#include "properties/guibuilder.h"
#include "properties/propertytrace.h"

namespace {

const QLatin1String enumerationSeparator("~~");

} // namespace

PropertyClass::PropertyClass(const QString &name,
                             const QString &group,
                             const QString &shortText,
                             const QString &longText,
                             const QString &defaultValue,
                             const QString &page,
                             int type,
                             const QStringList &enumerations)
    : m_name(name)
    , m_group(group)
    , m_shortText(shortText)
    , m_longText(longText)
    , m_defaultValue(defaultValue)
    , m_page(page)
    , m_type(type)
{
    if (!enumerations.isEmpty())
        setEnumerations(enumerations);
    normalise();
}

// Page comes before group here, the reverse of the longer constructor; both are strings, so
// swapped arguments still compile.
PropertyClass::PropertyClass(const QString &name,
                             const QString &page,
                             const QString &group,
                             const QString &shortText,
                             const QString &longText,
                             bool defaultIsYes,
                             int order)
    : m_name(name)
    , m_group(group)
    , m_shortText(shortText)
    , m_longText(longText)
    , m_defaultValue(defaultIsYes ? QStringLiteral("Yes") : QStringLiteral("No"))
    , m_page(page)
    , m_type(Boolean)
    , m_enumerations({QStringLiteral("No"), QStringLiteral("Yes")})
    , m_order(order)
{
    normalise();
}

// Without a builder the texts stay empty until loadMessages() is called.
PropertyClass::PropertyClass(const QString &name, int type, int order)
    : m_name(name)
    , m_type(type)
    , m_order(order)
{
    if (guiBuilder)
        loadMessages();
}

PropertyClass::~PropertyClass() = default;

// Overwrites every text field, so a key that is absent empties its field. For a name "X" the page
// is read from "X.page"; only a missing page is reported.
void PropertyClass::loadMessages()
{
    auto text = [this](const char *ending) {
        return guiBuilder->message(m_name + QLatin1String(ending));
    };
    m_page = text(".page");
    m_group = text(".group");
    m_shortText = text(".short");
    m_longText = text(".long");
    m_defaultValue = text(".default");
    if (m_page.isEmpty()) {
        propertyWarning(
                QStringLiteral("PropertyClass::PropertyClass GUIBuilder message %1 not found")
                        .arg(m_name + QLatin1String(".page")));
    }
    // Empty parts are dropped: "a;;b" gives two values.
    m_enumerations = text(".enumerates").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    m_displayTexts.clear();
    m_suffix = text(".suffix");
    // toInt gives 0 for an empty or malformed text, which is the field's default.
    m_minimum = text(".minimum").toInt();
    m_maximum = text(".maximum").toInt();
    normalise();
}

QString PropertyClass::description() const
{
    return m_longText;
}

QStringList PropertyClass::enumerations() const
{
    // Lets a Boolean loaded without an enumeration still offer its two values.
    if (m_type == Boolean && m_enumerations.isEmpty())
        return {QStringLiteral("No"), QStringLiteral("Yes")};
    return m_enumerations;
}

bool PropertyClass::companionValue(const QString &newText, QString *companionText) const
{
    Q_UNUSED(newText)
    Q_UNUSED(companionText)
    return false;
}

// When the items are pairs, the stored and shown lists grow together, index for index; for a plain
// list the shown list stays empty.
void PropertyClass::setEnumerations(const QStringList &items)
{
    m_enumerations.clear();
    m_displayTexts.clear();
    if (items.isEmpty())
        return;
    // The first item alone decides whether the list pairs stored and shown texts.
    if (!items.first().contains(enumerationSeparator)) {
        m_enumerations = items;
        return;
    }
    for (const QString &item : items) {
        const int first = item.indexOf(enumerationSeparator);
        if (first < 0) {
            m_enumerations.append(item);
            // The empty entry keeps later shown texts aligned with their stored values.
            m_displayTexts.append(QString());
            continue;
        }
        const int shownStart = first + enumerationSeparator.size();
        const int second = item.indexOf(enumerationSeparator, shownStart);
        m_enumerations.append(item.left(first));
        // Text after a second separator is dropped: "a~~b~~c" stores "a" and shows "b".
        m_displayTexts.append(second < 0 ? item.mid(shownStart)
                                         : item.mid(shownStart, second - shownStart));
    }
}

// Cuts the group at the suffix, so "Editor Options" becomes "Editor", and folds several page names
// into one. Running it again on its own page results changes nothing, as "Code" and "Debug" are
// not themselves renamed.
void PropertyClass::normalise()
{
    int cut = m_group.indexOf(QLatin1String(" Options"));
    if (cut < 0)
        cut = m_group.indexOf(QLatin1String(" Settings"));
    if (cut >= 0)
        m_group.truncate(cut);

    if (m_page == QLatin1String("General") || m_page == QLatin1String("C/C++")
        || m_page == QLatin1String("Linker"))
        m_page = QStringLiteral("Code");
    else if (m_page == QLatin1String("Debugging"))
        m_page = QStringLiteral("Debug");
}
