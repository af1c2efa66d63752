#pragma once

#include "script/bindings/javascriptambrelhost.h"

class AmbrelWindow;

namespace MainWindowPorts {

// The main window as the web pages' script object sees it (JavaScriptAmbrelHost): addresses
// are followed as page links, packages installed through the package manager, files readable
// in the installation, the packages and the user's data, refused calls noted in the status
// bar, the recent lists from the histories, and expressions evaluated by the debugger's
// session in its current frame.
class ScriptObjectPort final : public JavaScriptAmbrelHost
{
public:
    explicit ScriptObjectPort(AmbrelWindow *window)
        : m_window(window)
    {}

    void openURL(const QString &url) override;
    void installPackages(const QStringList &names) override;
    QStringList readableFolders() const override;
    QStringList writableFolders() const override;
    QStringList programFolders() const override;
    QString sessionSetting(const QString &name) const override;
    QString activeProjectName() const override;
    QString currentDeviceName() const override;
    QList<Package> packages() const override;
    void setSessionSetting(const QString &name, const QString &value) override;
    void removeSessionSetting(const QString &name) override;
    bool openSolution(const QString &file) override;
    bool reloadSolution() override;
    void setActiveProject(const QString &name) override;
    void updatePackages(const QStringList &names) override;
    QString releaseUpdateURL() const override;
    QString releaseUpdateVersion() const override;
    QList<DocumentationGroup> packageDocumentation() const override;
    void refused(const QString &text) override;
    QList<RecentEntry> recentSolutions() const override;
    QList<RecentEntry> recentFiles() const override;
    QWidget *dialogParent() const override;
    QVariant evaluateDebuggerExpression(const QString &expression) override;
    void locateToPC(quint32 address) override;

private:
    AmbrelWindow *m_window;
};

} // namespace MainWindowPorts
