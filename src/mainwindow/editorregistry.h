#pragma once

#include <QList>

class QObject;
class QWidget;

// The main window's bookkeeping of open editors: the code editors and the binary editors in
// the order they were made, the editors most recently used first, and the counters that name
// untitled documents. An editor is in each list at most once; a destroyed one is in none.
class EditorRegistry
{
public:
    void addCodeEdit(QWidget *editor);
    void addBinaryEdit(QWidget *editor);
    // Moves the editor to the front of the most-recently-used list.
    void touch(QWidget *editor);
    // Removes every entry of the object from all three lists; false when it was in none.
    bool remove(const QObject *object);

    const QList<QWidget *> &codeEdits() const { return m_codeEdits; }
    const QList<QWidget *> &binaryEdits() const { return m_binaryEdits; }
    const QList<QWidget *> &mostRecentlyUsed() const { return m_mruEditors; }
    // Code editors, then binary editors.
    QList<QWidget *> editors() const;
    // The most recently used editors, then, in editors() order, every open editor they lack.
    QList<QWidget *> editWindows() const;
    bool contains(QWidget *editor) const;

    // The next number of an untitled text or binary document: 1 first, never reused.
    int nextUntitledText() { return ++m_untitledText; }
    int nextUntitledBinary() { return ++m_untitledBinary; }

private:
    QList<QWidget *> m_codeEdits;
    QList<QWidget *> m_binaryEdits;
    QList<QWidget *> m_mruEditors;
    int m_untitledText = 0;
    int m_untitledBinary = 0;
};
