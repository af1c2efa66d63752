/*
 * Sets up a list widget row as a heading, entirely in its constructor.
 */
#include "widgets/listboxtitleqt4.h"

#include <QListWidget>

ListBoxTitleQt4::ListBoxTitleQt4(QListWidget *listWidget, const QString &text)
    : QListWidgetItem(text, listWidget)
{
    setTextAlignment(Qt::AlignCenter);
    // An item without flags counts as disabled; the explicit colour keeps its text from being
    // greyed.
    if (listWidget)
        setForeground(QBrush(listWidget->palette().color(listWidget->foregroundRole())));
    setFlags(Qt::NoItemFlags);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    setFont(bold);
}
