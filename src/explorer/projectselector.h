#pragma once

#include "search/choicenarrowingwidget.h"

#include <QString>

class Q3ListBoxItem;

// The pop-up chooser of a project of the loaded solution: a narrowing list of the projects;
// choosing one reports its name.
class ProjectSelector : public ChoiceNarrowingWidget
{
    Q_OBJECT

public:
    ProjectSelector(QWidget *parent = nullptr,
                    const char *name = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());

    void itemClicked(Q3ListBoxItem *item) override;

signals:
    void projectSelected(const QString &name);
};
