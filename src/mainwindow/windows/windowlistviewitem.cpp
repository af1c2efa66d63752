/*
 * Shows an editor as a list row. The texts are a snapshot taken by update(), which has to be
 * called again after the editor changes, while compare() asks the editors for their current line
 * count and size. The row does not own its editor and reads it through a bare pointer, so the
 * editor has to be alive whenever either method runs.
 */
#include "mainwindow/windows/windowlistviewitem.h"

#include "editors/edit.h"
#include "foundation/path.h"
#include "widgets/imagecatalogue.h"
#include "widgets/textformatting.h"

#include <QIcon>
#include <QWidget>

WindowListViewItem::WindowListViewItem(Q3ListView *parent, Edit *editor)
    : AmbrelListViewItem(parent, nullptr)
    , m_editor(editor)
{}

WindowListViewItem::WindowListViewItem(Q3ListViewItem *parent, Edit *editor)
    : AmbrelListViewItem(parent, nullptr)
    , m_editor(editor)
{}

void WindowListViewItem::update(bool details, int sizeUnitStyle)
{
    auto *widget = dynamic_cast<QWidget *>(m_editor);
    const QIcon icon = widget ? widget->windowIcon() : QIcon();
    // An editor that is no widget, or has no window icon, gets the document picture.
    setPixmap(0, icon.isNull() ? *documentPixmap() : icon.pixmap(16, 16));
    QString name = m_editor->fileName().fileName();
    if (m_editor->isModified())
        name += QLatin1String(" *");
    setText(0, name);
    // Without details, columns 1 and 2 keep the text they had.
    if (!details)
        return;
    const int lines = m_editor->lineCount();
    setText(1, lines < 0 ? QString() : formatThousands(lines, false) + QLatin1Char(' '));
    const int size = m_editor->fileSize();
    setText(2,
            size < 0 ? QString()
                     : formatWithUnit(quint32(size), sizeUnitStyle, QStringLiteral("B"), true)
                               + QLatin1Char(' '));
}

int WindowListViewItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    const auto *row = dynamic_cast<const WindowListViewItem *>(other);
    // Compared as numbers, because as text "10" would sort before "9".
    if (row && (column == 1 || column == 2)) {
        const int mine = column == 1 ? m_editor->lineCount() : m_editor->fileSize();
        const int theirs = column == 1 ? row->m_editor->lineCount() : row->m_editor->fileSize();
        return mine == theirs ? 0 : (mine < theirs ? -1 : 1);
    }
    return AmbrelListViewItem::compare(other, column, ascending);
}
