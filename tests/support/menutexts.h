#pragma once

// What a menu shows, for comparing a menu with the expected entries.

#include <QAction>
#include <QMenu>
#include <QStringList>

// The texts of the menu's entries in order, "-" for a separator.
inline QStringList menuTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}
