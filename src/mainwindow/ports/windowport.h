#pragma once

#include "widgets/mainwindowinterface.h"

class AmbrelWindow;

namespace MainWindowPorts {

// The main window as the widget kit and the layers above it see it (MainWindowInterface, the
// shared core): each operation forwards to the window or hands the watch commands on to the
// debugger's services; where the window has nothing to do, the body says why.
class WindowPort final : public MainWindowInterface
{
public:
    explicit WindowPort(AmbrelWindow *window)
        : m_window(window)
    {}

    QWidget *window() const override;
    bool usesBigPixmaps() const override;
    void externalBrowserShowURL(const QString &url) override;
    QWidget *currentEdit() const override;
    void openFile(const Path &file, int modifierState) override;
    void openTextFile(const Path &file,
                      int modifierState,
                      const QByteArray &codecName,
                      const QPixmap *picture,
                      QWidget *windowGroup) override;
    void showStatusMessage(const QString &text) override;
    void displayError(const QString &text) override;
    CodeEdit *createNewTextEdit(const QString &namePattern) override;
    void focusWindow(QWidget *window) override;
    void locateBookmark(const Bookmark &bookmark) override;
    void linkClicked(const QString &url) override;
    void outsideLinkClicked(const QString &url) override;
    QString buildConfiguration() const override;
    QString activeProjectName() const override;
    void setExternalToolsProjectElement(ProjectElement *element) override;
    BuildLog *mainBuildLog() const override;
    int debugState() const override;
    void showWatchWindow() override;
    void
    addWatch(const Path &file, int line, const QString &expression, const QString &text) override;
    void showMemory(const QString &address, const QString &size) override;

private:
    AmbrelWindow *m_window;
};

} // namespace MainWindowPorts
