#pragma once

#include <QDateTime>
#include <QString>

class Path;

// What the main window uses of every document editor, text or binary: the file, the
// modification and read-only state, saving, closing and whether a command is available now.
class Edit
{
public:
    // How an editor may change its document; the main window passes it when it opens a file.
    enum ModState {
        Modifiable = 0,
        // An edit attempt emits the editor's readOnlyFileEdit() first and may then proceed.
        ReadOnly = 1,
        // Never editable.
        Locked = 2
    };

    Edit() = default;
    // Tells the main window that the editor is gone, so that it drops every reference to it.
    virtual ~Edit();
    Edit(const Edit &) = delete;
    Edit &operator=(const Edit &) = delete;

    // The size in bytes of the file last loaded; -1 before any load.
    virtual int fileSize() const { return -1; }
    virtual int lineCount() const { return -1; }
    virtual Path fileName() const = 0;
    // Stores the state unless the current one is Locked and force is false.
    virtual void setModState(ModState state, bool force) = 0;
    // For a file that exists: ReadOnly when it is not writable, else Modifiable (not forced).
    virtual void refreshModState();
    // Reads the file into the editor.
    virtual bool loadFile(const Path &file) = 0;
    virtual bool isModified() const = 0;
    // The state is not Modifiable.
    virtual bool isReadOnly() const = 0;
    // The current document becomes the unmodified one.
    virtual void resetModified() = 0;
    virtual bool canModify() const { return !isReadOnly(); }
    // The status-bar text; the null text by default.
    virtual QString statusText() const { return QString(); }
    virtual bool save() = 0;
    // 1 when the document is unmodified, or the user chose to save and saving succeeded; 0
    // when the user chose not to save; -1 when saving failed or the user cancelled.
    virtual int maybeSave();
    // Closes the editor's widget (deleting it with alsoDelete); false when the user refused.
    virtual bool close(bool alsoDelete) = 0;
    virtual void setTitle(const QString &title) = 0;
    // Whether an editor command (by its command number) is available now.
    virtual bool isActionEnabled(int command) const = 0;

    // The file's modification time at the last load or save.
    QDateTime fileTime;
};
