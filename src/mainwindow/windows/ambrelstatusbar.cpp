#include "mainwindow/windows/ambrelstatusbar.h"

#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"

#include <QApplication>
#include <QContextMenuEvent>

AmbrelStatusBar::AmbrelStatusBar(QWidget *parent, StatusMessageKeeper::Clock clock)
    : QStatusBar(parent)
    , m_keeper(std::move(clock))
{
    setObjectName(QStringLiteral("status-bar"));
    connect(this, &QStatusBar::messageChanged, this, &AmbrelStatusBar::newText);
}

void AmbrelStatusBar::showAt(int level, const QString &text)
{
    m_pendingLevel = level;
    showMessage(text);
    m_pendingLevel = 0;
}

void AmbrelStatusBar::error(const QString &text)
{
    showAt(4, text);
}

void AmbrelStatusBar::warning(const QString &text)
{
    showAt(3, text);
}

void AmbrelStatusBar::find(const QString &text)
{
    showAt(1, text);
}

void AmbrelStatusBar::note(const QString &text)
{
    showAt(0, text);
}

void AmbrelStatusBar::removeMessage()
{
    m_keeper.remove();
}

void AmbrelStatusBar::newText(const QString &text)
{
    // Clearing the message after a time-out is no message; nor is the tip of a menu item under
    // the mouse, which would take the place of the message the user read before opening it.
    if (text.isEmpty() || QApplication::activePopupWidget())
        return;
    int hold = 3;
    if (environmentSettings) {
        if (const EnvironmentPropertyValue *value
            = environmentSettings->option(EnvironmentOption::StatusMessageHoldSeconds))
            hold = value->toInt();
    }
    m_keeper.record(text, m_pendingLevel, hold);
}

void AmbrelStatusBar::contextMenuEvent(QContextMenuEvent *event)
{
    emit contextMenuRequested(event->globalPos());
    event->accept();
}
