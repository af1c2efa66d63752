#pragma once

#include "packages/packagesmainwindow.h"

class AmbrelWindow;

namespace MainWindowPorts {

// The main window as the packages layer sees it (PackagesMainWindow): each operation forwards
// to the window, or answers as NullPackagesMainWindow does where the window has no such part
// yet.
class PackagesPort final : public PackagesMainWindow
{
public:
    explicit PackagesPort(AmbrelWindow *window)
        : m_window(window)
    {}

    QWidget *window() const override;
    bool hasOutputWindow() const override;
    void addOutputPane(const QString &title, QWidget *pane) override;
    void showNote(const QString &text) override;
    bool closeSolution(const QString &reason) override;
    void openSolution(const QString &file) override;
    void viewPackages() override;
    JavaScriptAmbrelObject *makeScriptObject(QWidget *view) override;
    void focusURL(const QString &url) override;
    QString currentHelpAddress() const override;
    void updateBrowseActions() override;
    void setWebTextSizeChecked(int size) override;
    bool writeSupportReport(QString *report) override;
    void fileOpenSolutionClicked() override;
    void newProject() override;
    void updatePackages(const QStringList &names) override;
    const QPixmap *documentTypePicture(const QString &location) override;
    void showWindow(QWidget *window) override;
    void setState(int state) override;

private:
    AmbrelWindow *m_window;
};

} // namespace MainWindowPorts
