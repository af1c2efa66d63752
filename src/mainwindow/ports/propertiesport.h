#pragma once

#include "properties/propertiesmainwindow.h"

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

// The main window as the properties layer sees it (PropertiesMainWindow): the proxy actions'
// focus, the code templates' editor and the tool bars' perspective settings.
class PropertiesPort final : public PropertiesMainWindow
{
public:
    explicit PropertiesPort(AmbrelWindow *window)
        : m_window(window)
        , m_template(window)
    {}

    QWidget *proxyFocusWidget() const override;
    CodeTemplateEditor *currentCodeEdit() const override;
    void
    perspectiveToolbarProperty(QWidget *toolBar, const QString &perspective, bool shown) override;

private:
    AmbrelWindow *m_window;
    mutable TemplatePort m_template;
};

} // namespace MainWindowPorts
