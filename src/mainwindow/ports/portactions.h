#pragma once

#include "compat/q3action.h"
#include "properties/ambrelaction.h"

#include <QString>

namespace MainWindowPorts {

// The entries of the action table that the text views and the code editor's gestures share.
constexpr int CopyEntry = 48;
constexpr int PasteEntry = 55;
constexpr int SelectAllEntry = 75;

// A command of the window by its action name, or null.
inline Q3Action *windowAction(const QString &name)
{
    return qobject_cast<Q3Action *>(actionDictionary().find(name));
}

} // namespace MainWindowPorts
