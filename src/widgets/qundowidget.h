#pragma once

#include "compat/q3vbox.h"

#include <QString>

class QLabel;
class QMyListBox;

// The body of a multi-level undo or redo drop-down: the recent edit actions, most recent
// first, above a label that counts how many of them the user is about to undo or redo. The
// owner fills listBox and connects its selected(int) to the step that undoes row + 1 actions.
class QUndoWidget : public Q3VBox
{
public:
    // 'verb' is "Undo" or "Redo"; the label starts as "<verb> 1 Action".
    QUndoWidget(QWidget *parent, const QString &verb);
    ~QUndoWidget() override;

    // "<verb> 1 Action" for one action (or none), "<verb> <count> Actions" for more.
    static QString countText(const QString &verb, int count);

    QString actionWord;
    QMyListBox *listBox;
    QLabel *countLabel;
};
