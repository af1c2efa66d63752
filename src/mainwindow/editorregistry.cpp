/*
 * Keeps bare pointers to editors it does not own, in two lists by kind and one by recent use. An
 * editor has to be added to a kind list before touch() takes notice of it, and remove() has to be
 * called for one that goes away.
 */
#include "mainwindow/editorregistry.h"

#include <QWidget>

#include <algorithm>

void EditorRegistry::addCodeEdit(QWidget *editor)
{
    if (editor && !m_codeEdits.contains(editor))
        m_codeEdits.append(editor);
}

void EditorRegistry::addBinaryEdit(QWidget *editor)
{
    if (editor && !m_binaryEdits.contains(editor))
        m_binaryEdits.append(editor);
}

void EditorRegistry::touch(QWidget *editor)
{
    if (!editor || !contains(editor))
        return;
    m_mruEditors.removeAll(editor);
    m_mruEditors.prepend(editor);
}

bool EditorRegistry::remove(const QObject *object)
{
    // The object may be half destroyed: compare addresses only.
    const auto drop = [object](QList<QWidget *> &list) {
        const auto end = std::remove_if(list.begin(), list.end(), [object](QWidget *w) {
            return static_cast<const QObject *>(w) == object;
        });
        const bool found = end != list.end();
        list.erase(end, list.end());
        return found;
    };
    // Each list is cleared in a statement of its own: joined as drop(a) || drop(b), the calls
    // would end at the first hit and leave the pointer in the other lists.
    const bool mru = drop(m_mruEditors);
    const bool code = drop(m_codeEdits);
    const bool binary = drop(m_binaryEdits);
    return mru || code || binary;
}

QList<QWidget *> EditorRegistry::editors() const
{
    return m_codeEdits + m_binaryEdits;
}

QList<QWidget *> EditorRegistry::editWindows() const
{
    QList<QWidget *> windows = m_mruEditors;
    for (QWidget *editor : editors()) {
        if (!windows.contains(editor))
            windows.append(editor);
    }
    return windows;
}

bool EditorRegistry::contains(QWidget *editor) const
{
    return m_codeEdits.contains(editor) || m_binaryEdits.contains(editor);
}
