#pragma once

#include "debugger/views/refreshwhenshown.h"
#include "properties/ambreldockwindow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class ListExportHelper;
class ProjectElement;
class Q3ListView;
class QBoxLayout;
class QComboBox;
class QShowEvent;

// The file dialogs of the debugger windows: the platform's by default, scripted in tests. Each
// answers the chosen path, or the empty text when cancelled.
class DebuggerFileDialogs
{
public:
    virtual ~DebuggerFileDialogs();
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &filter);
    // With confirmOverwrite false the dialog leaves questions about an existing file to the
    // caller.
    virtual QString saveFileName(QWidget *parent,
                                 const QString &caption,
                                 const QString &filter,
                                 bool confirmOverwrite);
};

// The base of the debugger windows whose content comes from the target. The environment drives
// them through the hooks below on debugging events; invalidate() rebuilds a visible window at
// once and only marks a hidden one, which rebuilds itself when it is shown. A window's content
// can be saved to a file or opened in an editor as text (textLines); a window that shows a list
// names it (setExportList) and the list is exported, copied and saved in aligned columns.
class DisplayWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit DisplayWindow(QWidget *parent = nullptr);
    ~DisplayWindow() override;

    // Every display window alive, in the order they were made: the windows the environment's
    // debugging events reach.
    static QList<DisplayWindow *> windows();

    bool isContentValid() const { return m_content.isUpToDate(); }
    // The window's content as text lines: the export list's aligned lines, nothing without one.
    virtual QStringList textLines() const;
    // The list that is exported and copied; null when the window has none.
    Q3ListView *exportList() const;

    // The target's address spaces to choose from, in a box after the first widget of the
    // window's tool row; none (no box) for a target with one address space.
    void setAddressSpaces(const QStringList &names);
    QComboBox *addressSpaceBox() const { return m_addressSpaceBox; }
    // The chosen address space; empty without a box.
    QString addressSpace() const;

public slots:
    // Rebuilds the content from the target.
    virtual void update();
    virtual void onConnect();
    virtual void onDisconnect();
    virtual void start(ProjectElement *project, const QString &configuration);
    virtual void switched(ProjectElement *project, const QString &configuration);
    // Forgets the content.
    virtual void reset();
    virtual void targetExecuting();

    void invalidate();
    void refresh();
    // "Save Display As": the text lines, each ended by a line feed, into a file the user
    // names (replacing an existing one only when the user agrees).
    void saveToFile();
    // The text lines in a new editor, "File%1.txt"; nothing for an empty display.
    void exportToAmbrel();
    // The export list in a new editor named by the date and time, or on the clipboard as
    // aligned lines; nothing for an empty list.
    void exportAsText();
    void copyToClipboard();

protected:
    void showEvent(QShowEvent *event) override;
    void setContentValid(bool valid) { m_content.setUpToDate(valid); }
    // The row that takes the address-space box; set by a window that reads by address.
    void setToolRow(QBoxLayout *row) { m_toolRow = row; }
    // Another address space was chosen (nothing by default).
    virtual void addressSpaceChanged() {}
    // Names the list that the text export, the copy and the save write.
    void setExportList(Q3ListView *list);

private:
    RefreshWhenShown m_content;
    std::unique_ptr<ListExportHelper> m_exporter;
    QBoxLayout *m_toolRow = nullptr;
    QComboBox *m_addressSpaceBox = nullptr;
};
