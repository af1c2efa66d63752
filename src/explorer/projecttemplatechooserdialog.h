#pragma once

#include "widgets/ambreldialog.h"

#include <QString>
#include <QStringList>

class ChoiceNarrowingWidget;
class ProjectTemplates;
class QCheckBox;

// Asks which project template fills a project of the solution being opened that names none:
// a narrowing list over the template names, and whether the choice applies to every such
// project of the solution.
class ProjectTemplateChooserDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    // A null heading asks "Select a template for the project '<name>'". With an initial search
    // text the list starts narrowed to it.
    ProjectTemplateChooserDialog(QWidget *parent,
                                 ProjectTemplates *templates,
                                 const QString &projectName,
                                 const QString &initialSearch,
                                 const QStringList &templateNames,
                                 const QString &heading = QString());
    ~ProjectTemplateChooserDialog() override;

    ChoiceNarrowingWidget *chooser() const { return m_chooser; }
    QCheckBox *useForAllProjects() const { return m_useForAll; }
    // The template name of the list's current entry; empty when nothing is selected.
    QString selectedTemplate() const;

private:
    ChoiceNarrowingWidget *m_chooser = nullptr;
    QCheckBox *m_useForAll = nullptr;
};
