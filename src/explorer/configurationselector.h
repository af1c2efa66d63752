#pragma once

#include "search/choicenarrowingwidget.h"

class Q3ListBoxItem;

// The pop-up chooser of the active build configuration: the solution's configurations in a
// narrowing list, the active one preselected; choosing one makes it active.
class ConfigurationSelector : public ChoiceNarrowingWidget
{
    Q_OBJECT

public:
    ConfigurationSelector(QWidget *parent = nullptr,
                          const char *name = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());

    void itemClicked(Q3ListBoxItem *item) override;
};
