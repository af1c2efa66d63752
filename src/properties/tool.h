#pragma once

#include "properties/ambrelaction.h"

#include <QVariant>

class ProjectElement;

// An external tool offered in the main window's tools menus. Before showing the menu, the main
// window gives each tool its target (a location or a project element) and offers the tools
// that came out enabled.
class Tool : public AmbrelAction
{
    Q_OBJECT

public:
    Tool(QObject *parent, const char *name);
    ~Tool() override;

    // Whether the tool applies to its current target; the base applies everywhere.
    virtual bool isApplicable() const { return true; }

    // The location as the bookmark layer passes it (a Bookmark in a QVariant); clears the
    // element and the configuration, then enables the tool as isApplicable() says.
    void setTarget(const QVariant &bookmark);
    // Clears the location, then enables the tool as isApplicable() says.
    void setTarget(ProjectElement *element, const QString &configuration);

    QVariant target() const { return m_target; }
    ProjectElement *element() const { return m_element; }
    QString configuration() const { return m_configuration; }

public slots:
    // Runs the tool on its target; the base does nothing.
    virtual void execute();

private:
    QVariant m_target;
    ProjectElement *m_element = nullptr;
    QString m_configuration;
};
