/*
 * Keeps a yes-or-no mark per dock window and turns the two Qt 3 button settings into QMainWindow's
 * icon size and tool button style. Both setters work alike: an unchanged value returns early,
 * otherwise the flag is stored, applied, and then announced by a signal.
 */
#include "compat/q3mainwindow.h"

#include <QDockWidget>
#include <QToolBar>

Q3MainWindow::Q3MainWindow(QWidget *parent, const char *name, Qt::WindowFlags f)
    : QMainWindow(parent, f)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

Q3MainWindow::~Q3MainWindow() = default;

QList<QWidget *> Q3MainWindow::dockWindows() const
{
    QList<QWidget *> list;
    const QObjectList &kids = children();
    for (QObject *o : kids) {
        if (qobject_cast<QToolBar *>(o) || qobject_cast<QDockWidget *>(o))
            list.append(static_cast<QWidget *>(o));
    }
    return list;
}

bool Q3MainWindow::appropriate(QWidget *dockWindow) const
{
    // A dock window that was never marked counts as appropriate.
    return m_appropriate.value(dockWindow, true);
}

void Q3MainWindow::setAppropriate(QWidget *dockWindow, bool appropriate)
{
    if (!dockWindow)
        return;
    m_appropriate.insert(dockWindow, appropriate);
    connect(dockWindow, &QObject::destroyed, this,
            [this, dockWindow] { m_appropriate.remove(dockWindow); });
}

void Q3MainWindow::setUsesBigPixmaps(bool enable)
{
    if (enable == m_bigPixmaps)
        return;
    // The flag is stored before the signal goes out, so a receiver that asks usesBigPixmaps
    // already gets the new value.
    m_bigPixmaps = enable;
    const int extent = enable ? 32 : 16;
    setIconSize(QSize(extent, extent));
    emit pixmapSizeChanged(enable);
}

void Q3MainWindow::setUsesTextLabel(bool enable)
{
    if (enable == m_textLabel)
        return;
    m_textLabel = enable;
    setToolButtonStyle(enable ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    emit usesTextLabelChanged(enable);
}
