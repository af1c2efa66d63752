/*
 * Stacks a heading above a content frame, beside a strip that starts hidden. The heading owns the
 * open or closed state; reveal() and conceal() only forward to it.
 */
#include "widgets/disclosurepanel.h"

#include "compat/q3boxlayout.h"
#include "widgets/disclosurewidget.h"
#include "widgets/gradientwidget.h"

DisclosurePanel::DisclosurePanel(const QString &title,
                                 QWidget *parent,
                                 const char *name,
                                 double fontScale)
    : AmbrelFrame(parent, name)
{
    setFrameStyle(0);
    sideStrip = new GradientWidget(this);
    sideStrip->setFixedWidth(25);
    sideStrip->hide();

    auto *row = new Q3HBoxLayout(this);
    auto *column = new Q3VBoxLayout(2);

    heading = new DisclosureWidget(this, true);
    // Has to come before setText() and addWidget(), which use the label, accelerator and button
    // created here.
    heading->initialise(fontScale);
    heading->setText(title);

    contentFrame = new Q3Frame(this);
    contentLayout = new Q3VBoxLayout(contentFrame);
    contentFrame->setBackgroundMode(backgroundMode());
    // Registering hides the frame at once, since a new heading is concealed.
    heading->addWidget(contentFrame);

    column->addSpacing(4);
    column->addWidget(heading, 0);
    column->addWidget(contentFrame, 100);
    column->addSpacing(4);
    row->addWidget(sideStrip, 0);
    row->addLayout(column, 100);
}

void DisclosurePanel::reveal()
{
    heading->reveal();
}

void DisclosurePanel::conceal()
{
    heading->conceal();
}
