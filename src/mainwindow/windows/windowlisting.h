#pragma once

#include <QString>
#include <QStringList>

// The rules of the window lists, apart from their widgets.
namespace WindowListing {

// The most window actions the main window's menu holds.
constexpr int MaximumWindowActions = 20;

// How many of the open editors the window menu lists: the option's count plus one, never more
// than there are editors or than MaximumWindowActions.
int windowActionCount(int editors, int entryCount);
// A window action's menu text: "&N text" with N = index + 1 for the first nine when numbering
// is on; otherwise the text itself.
QString windowActionText(int index, const QString &text, bool numbered);
// The type name an editor's file is grouped under: the file type of its last extension, or
// "(Other Files)".
QString typeNameOf(const QString &fileName);
// A file's type description from the file-type rows ("description|ext;ext"): the row that
// lists the extension (exactly) with the fewest extensions wins, the first among equals; its
// " Files" becomes " File". Without one, ".<ext> File".
QString typeDescription(const QStringList &rows, const QString &extension);

} // namespace WindowListing
