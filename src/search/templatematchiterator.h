#pragma once

#include "foundation/matchiterator.h"

#include <QStringList>

class ProjectTemplateNodeList;

// Lists project templates, each with its description, for the project template chooser.
class TemplateMatchIterator : public MatchIterator
{
public:
    // Neither is owned; the creator keeps both alive as long as the matcher. Every offered name
    // should have a template in the table (a missing one is offered without description).
    TemplateMatchIterator(const ProjectTemplateNodeList &templates, const QStringList &names);

    // The templates whose name or description contains the filter (in any case), in the order
    // of the names, shown as name, long dash and description.
    QList<MatchData> match(const QString &filter) override;

private:
    const ProjectTemplateNodeList &m_templates;
    const QStringList &m_names;
};
