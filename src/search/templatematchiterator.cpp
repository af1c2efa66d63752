/*
 * Turns the offered template names into chooser rows, keeping those that contain the typed text in
 * the name or in the description looked up in the template table.
 */
#include "search/templatematchiterator.h"

#include "editcore/punctuationprovider.h"
#include "foundation/xml/xmlelement.h"
#include "projects/projecttemplates.h"
#include "widgets/imagecatalogue.h"

TemplateMatchIterator::TemplateMatchIterator(const ProjectTemplateNodeList &templates,
                                             const QStringList &names)
    : m_templates(templates)
    , m_names(names)
{}

QList<MatchData> TemplateMatchIterator::match(const QString &filter)
{
    const QString lowerFilter = filter.toLower();
    const QString dash = PunctuationProvider::instance().longDash();
    QList<MatchData> matches;
    for (const QString &name : m_names) {
        const XMLElement *element = m_templates.find(name);
        const QString description
                = element ? element->attributeText(QByteArrayLiteral("description")) : QString();
        if (!name.toLower().contains(lowerFilter) && !description.toLower().contains(lowerFilter))
            continue;
        MatchData match;
        match.text = name + QLatin1Char(' ') + dash + QLatin1Char(' ') + description;
        match.pixmap = *windowPixmap();
        // Searched in the whole row text, so a hit in the name wins over one in the description:
        // filter "app" on "Console App" gives start 8 and length 3. An empty filter keeps every
        // name, with start 0 and length 0.
        match.matchStart = match.text.toLower().indexOf(lowerFilter);
        match.matchLength = lowerFilter.size();
        match.key = name;
        matches.append(match);
    }
    return matches;
}
