/*
 * Builds the list and, below it, the sunken count label, whose text comes from countText(). The
 * list's mouse handling calls the same function as the pointer moves, so the wording stays in one
 * place.
 */
#include "widgets/qundowidget.h"

#include "compat/q3hbox.h"
#include "widgets/qmylistbox.h"

#include <QLabel>

QUndoWidget::QUndoWidget(QWidget *parent, const QString &verb)
    : Q3VBox(parent)
    , actionWord(verb)
    , listBox(new QMyListBox(this))
{
    listBox->setFocusPolicy(Qt::NoFocus);
    listBox->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    listBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    listBox->setVariableHeight(false);
    listBox->setColumnMode(1);
    listBox->setFixedWidth(170);
    // QMyListBox selects a whole run of rows, which needs a mode that allows several at once.
    listBox->setSelectionMode(Q3ListBox::Multi);

    auto *row = new Q3HBox(this);
    row->setMargin(3);
    countLabel = new QLabel(row);
    countLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    countLabel->setMidLineWidth(3);
    countLabel->setMargin(3);
    countLabel->setAlignment(Qt::AlignCenter);
    // The label counts one action before the pointer has reached a row.
    countLabel->setText(countText(actionWord, 1));
}

QUndoWidget::~QUndoWidget() = default;

QString QUndoWidget::countText(const QString &verb, int count)
{
    if (count <= 1)
        return QStringLiteral("%1 1 Action").arg(verb);
    return QStringLiteral("%1 %2 Actions").arg(verb, QString::number(count));
}
