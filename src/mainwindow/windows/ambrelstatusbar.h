#pragma once

#include "mainwindow/windows/statusmessagekeeper.h"

#include <QStatusBar>

// The main window's status bar. Every message it shows goes through the keeper, which holds
// the last message by importance (error 4, warning 3, find 1, note 0) for the copy-status-
// message command, so that a plain message does not wipe out a recent error.
class AmbrelStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit AmbrelStatusBar(QWidget *parent = nullptr,
                             StatusMessageKeeper::Clock clock = StatusMessageKeeper::Clock());

    QString lastMessage() const { return m_keeper.lastMessage(); }
    int lastLevel() const { return m_keeper.lastLevel(); }
    void setFrozen(bool frozen) { m_keeper.setFrozen(frozen); }
    bool isFrozen() const { return m_keeper.isFrozen(); }

signals:
    void contextMenuRequested(const QPoint &position);

public slots:
    void removeMessage();
    void error(const QString &text);
    void warning(const QString &text);
    void note(const QString &text);
    void find(const QString &text);
    void newText(const QString &text);
    // The editors' plain messages.
    void message(const QString &text) { note(text); }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showAt(int level, const QString &text);

    StatusMessageKeeper m_keeper;
    // The level of the message being shown, read by newText while showMessage runs.
    int m_pendingLevel = 0;
};
