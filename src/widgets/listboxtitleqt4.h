#pragma once

#include <QListWidgetItem>

// A group title row of a list widget: centred bold text that cannot be selected or activated.
class ListBoxTitleQt4 : public QListWidgetItem
{
public:
    ListBoxTitleQt4(QListWidget *listWidget, const QString &text);
};
