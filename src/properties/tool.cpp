/*
 * Holds a tool's target, either a bookmark or a project element; setting one kind clears the
 * other.
 */
#include "properties/tool.h"

Tool::Tool(QObject *parent, const char *name)
    : AmbrelAction(parent, name)
{}

Tool::~Tool() = default;

void Tool::setTarget(const QVariant &bookmark)
{
    m_target = bookmark;
    m_element = nullptr;
    m_configuration = QString();
    // Comes last, because an isApplicable() override may read the new target.
    setEnabled(isApplicable());
}

void Tool::setTarget(ProjectElement *element, const QString &configuration)
{
    m_target = QVariant();
    m_element = element;
    m_configuration = configuration;
    setEnabled(isApplicable());
}

void Tool::execute() {}
