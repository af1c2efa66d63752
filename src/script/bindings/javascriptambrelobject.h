#pragma once

#include <QObject>
#include <QString>

// The environment's object for the scripts of the pages shown in its web views, which see it
// as the window object "ambrel". The web view that shows a page owns it; the main window makes
// it and connects the signals it raises. Page scripts reach the object's invokable methods.
class JavaScriptAmbrelObject : public QObject
{
    Q_OBJECT

public:
    explicit JavaScriptAmbrelObject(QObject *parent = nullptr);
    ~JavaScriptAmbrelObject() override;

    // Asks the window that shows the page to close with the status as its result.
    Q_INVOKABLE void closeWindow(int status);

signals:
    void environmentSettingChanged(const QString &name);
    void installedPackagesChanged();
    void recentSolutionsChanged();
    void closeWindowRequested(int status);
    void debugRunning();
    void debugStopped();
    void debugTerminalTextAppended(const QString &text);
    void terminalEmulatorTextAppended(const QString &text);
    void userSettingChanged(const QString &name, const QString &value);
    void sessionSettingChanged(const QString &name, const QString &value);
};
