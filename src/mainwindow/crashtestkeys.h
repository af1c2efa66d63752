#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QEvent;

// The crash-test commands' keys, taken from wherever the keyboard is. A command's key reaches
// it through the shortcuts of the main window only while no modal dialog of the environment
// has the focus; a test of the crash reporter must fail the process whatever is open (a
// prompt of a build, a file dialog, a popup). Watches the application's keys and triggers the
// command whose key it sees.
class CrashTestKeys : public QObject
{
    Q_OBJECT

public:
    CrashTestKeys(const QList<QAction *> &commands, QObject *parent);
    ~CrashTestKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QAction>> m_commands;
};
