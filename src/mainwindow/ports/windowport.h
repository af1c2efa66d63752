#pragma once

#include "widgets/mainwindowinterface.h"

class AmbrelWindow;

namespace MainWindowPorts {

// The current code editor as the GUI builder's code templates use it.
class TemplatePort final : public CodeTemplateEditor
{
public:
    explicit TemplatePort(AmbrelWindow *window)
        : m_window(window)
    {}

    void beginEdit(int kind) override;
    void deselect() override;
    void expandTemplate(const QString &text) override;
    void endEdit() override;

private:
    AmbrelWindow *m_window;
};

// The main window as the widget kit and the layers above it see it (MainWindowInterface):
// each operation forwards to the window.
class WindowPort final : public MainWindowInterface
{
public:
    explicit WindowPort(AmbrelWindow *window)
        : m_window(window)
        , m_template(window)
    {}

    QWidget *window() const override;
    QWidget *proxyFocusWidget() const override;
    QWidget *currentEdit() const override;
    CodeTemplateEditor *currentCodeEdit() const override;
    void openFile(const Path &file, int modifierState) override;
    void openTextFile(const Path &file,
                      int modifierState,
                      const QByteArray &codecName,
                      const QPixmap *picture,
                      QWidget *windowGroup) override;
    void showStatusMessage(const QString &text) override;
    QWidget *currentWindow() const override;
    int debugState() const override;
    BuildLog *mainBuildLog() const override;
    const void *selectedFrame() const override { return nullptr; }
    int selectedFrameIndex() const override;
    void displayError(const QString &text) override;
    CodeEdit *createNewTextEdit(const QString &namePattern) override;
    BinaryEdit *createNewBinaryEdit() override;
    void focusWindow(QWidget *window) override;
    void showWindow(QWidget *window) override;
    void locateBookmark(const Bookmark &bookmark) override;
    void refreshState() override;
    void setState(int state) override;
    void openSolution(const QString &filePath) override;
    CodeEdit *openCodeEditor(const Path &file) override;
    Edit *findEditor(const Path &file) const override;
    void focusEdit(Edit *editor) override;
    void clearAndShowBuildLog() override;
    void showOutputView() override;
    void fileOpenSolutionClicked() override;
    Q3Action *tableAction(int entry) const override;
    void setActionEnabled(int entry, bool enabled) override;
    void setActionTextArgument(int entry, const QString &argument) override;
    void setActionChecked(int entry, bool checked) override;

private:
    AmbrelWindow *m_window;
    mutable TemplatePort m_template;
};

} // namespace MainWindowPorts
