#pragma once

#include "widgets/ambrelframe.h"

class DisclosureWidget;
class GradientWidget;
class Q3VBoxLayout;

// A heading that reveals and conceals a content frame below it; the owner fills the content
// layout. Starts concealed.
class DisclosurePanel : public AmbrelFrame
{
    Q_OBJECT

public:
    explicit DisclosurePanel(const QString &title = QString(),
                             QWidget *parent = nullptr,
                             const char *name = nullptr,
                             double fontScale = 1.0);

    DisclosureWidget *heading = nullptr;
    Q3Frame *contentFrame = nullptr;
    Q3VBoxLayout *contentLayout = nullptr;
    GradientWidget *sideStrip = nullptr;

public slots:
    void reveal();
    void conceal();
};
