#include "mainwindow/crashtestkeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

CrashTestKeys::CrashTestKeys(const QList<QAction *> &commands, QObject *parent)
    : QObject(parent)
{
    for (QAction *command : commands)
        m_commands.append(command);
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

CrashTestKeys::~CrashTestKeys() = default;

bool CrashTestKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == 0 || key->key() == Qt::Key_unknown || key->isAutoRepeat())
        return QObject::eventFilter(watched, event);
    const QKeySequence pressed(key->key() | int(key->modifiers() & ~Qt::KeypadModifier));
    for (const QPointer<QAction> &command : qAsConst(m_commands)) {
        if (!command || !command->isEnabled() || !command->shortcuts().contains(pressed))
            continue;
        // A key is first offered to the focus as a shortcut override, whatever window has
        // it: taking it there keeps the window's own shortcut from running the command too,
        // and the key press that follows runs it.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            command->trigger();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
