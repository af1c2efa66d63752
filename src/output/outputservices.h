#pragma once

// What the output windows, the build logs, the bookmarks and the compare views need of the
// layers above them, as small interfaces whose default-constructed objects are the safe
// defaults. Their providers derive from them; the environment's start-up
// (startup/environmentstartup.cpp) registers them with Service<Interface>::set() and withdraws
// them at stop, and tests register fakes with a Service<Interface>::Registration. What this
// layer needs of the main window (the main build log, its debug state, its shared actions) is
// in widgets/mainwindowinterface.h. Not owned; GUI thread only.

class Bookmark;
class FindInterface;
class QLineEdit;
class QPixmap;
class QWidget;

namespace OutputServices {

// The editors: closing their open diagnostic popup when stepping through the build log's
// messages reaches an end, and the clipboard ring that must hear of text the text log views
// put on the clipboard. By default nothing is closed and nobody is told.
class Editors
{
public:
    virtual ~Editors();
    virtual void closeDiagnosticPopup();
    // Called after a view has put text on the system clipboard.
    virtual void clipboardSet();
};

// The search layer's modal find dialog for the text log views.
class Search
{
public:
    virtual ~Search();
    // Shows the find dialog over the view and searches the target through it; false when
    // there is no dialog (the default).
    virtual bool runFindDialog(FindInterface *target, QWidget *view);
};

// The property layer's file-name field (a line edit that completes paths, with a Browse badge)
// for the compare document.
class FileSelectors
{
public:
    virtual ~FileSelectors();
    // A file-name field with the parent and object name whose name is read and written through
    // its line edit: the widget itself when it is one, else its first line edit child. Null by
    // default, and the document then uses a plain line edit.
    virtual QWidget *makeFileSelector(QWidget *parent, const char *name);
};

// A file-name field from the registered FileSelectors, or a plain line edit when none is
// registered or it made a field without a line edit.
QWidget *makeFileSelector(QWidget *parent, const char *name);
// The line edit of a field made by makeFileSelector.
QLineEdit *fileSelectorLineEdit(QWidget *selector);

// The package layer's pictures of bookmark rows.
class Packages
{
public:
    virtual ~Packages();
    // The picture of a row for a sort kind: a shared image the bookmark does not own; null (the
    // default) for none.
    virtual const QPixmap *bookmarkPixmap(const Bookmark &bookmark, int kind);
};

} // namespace OutputServices
