/*
 * Lays out a frameless line edit and two arrow buttons in one row and passes on their clicks, and
 * the edit's badge click, as signals of its own. It does no searching itself: whoever connects to
 * those signals does the stepping.
 */
#include "widgets/forwardbackbox.h"

#include "widgets/ambrellineedit.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/searchbox.h"
#include "widgets/svgiconengine.h"

#include <QHBoxLayout>

ForwardBackBox::ForwardBackBox(QWidget *parent, const char *name)
    : QFrame(parent)
{
    setUpSearchFrame(this, name);

    lineEdit = new AmbrelLineEdit(this);
    lineEdit->setFrame(false);
    lineEdit->description = descriptionForName(name);
    backButton = makeSearchFieldButton(this, "back-toolbutton-no-background", *arrowLeftIcon());
    forwardButton
            = makeSearchFieldButton(this, "forward-toolbutton-no-background", *arrowRightIcon());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Only the edit has stretch, so it takes the extra width when the box grows.
    layout->addWidget(lineEdit, 100);
    layout->addWidget(backButton, 0);
    layout->addWidget(forwardButton, 0);

    connect(backButton, &QAbstractButton::clicked, this, &ForwardBackBox::backClicked);
    connect(forwardButton, &QAbstractButton::clicked, this, &ForwardBackBox::forwardClicked);
    connect(lineEdit, &AmbrelLineEdit::badgeClicked, this, &ForwardBackBox::badgeClicked);
    // Focus given to the box lands in the edit.
    setFocusProxy(lineEdit);
}

void ForwardBackBox::clearAndFocus()
{
    lineEdit->clear();
    lineEdit->setFocus(Qt::OtherFocusReason);
}
