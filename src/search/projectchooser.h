#pragma once

#include "search/choicenarrowingwidget.h"

// A narrowing list of the loaded solution's projects, in its popup form ("Search Projects");
// choosing a row names its project through projectSelected and closes the chooser.
class ProjectChooser : public ChoiceNarrowingWidget
{
    Q_OBJECT

public:
    explicit ProjectChooser(QWidget *parent = nullptr);

signals:
    void projectSelected(const QString &project);

public slots:
    void itemClicked(Q3ListBoxItem *item) override;
};
