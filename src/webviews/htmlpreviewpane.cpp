/*
 * Renders the source editor's text in a help view, with a single-shot timer between edit and page.
 * setSourceEditor() only stores the editor; the page changes when editingFinished() is called and
 * the timer then runs out.
 */
#include "webviews/htmlpreviewpane.h"

#include "editors/codeedit.h"
#include "webviews/ambrelwebview.h"
#include "webviews/helpview.h"

#include <QVBoxLayout>

HTMLPreviewPane::HTMLPreviewPane(QWidget *parent)
    : QWidget(parent)
    , m_helpView(new HelpView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_helpView);
    m_helpView->webView()->setScriptObjectOffered(false);
    m_updateTimer.setSingleShot(true);
    connect(&m_updateTimer, &QTimer::timeout, this, &HTMLPreviewPane::delayedUpdateHtml);
}

HTMLPreviewPane::~HTMLPreviewPane() = default;

void HTMLPreviewPane::setSourceEditor(CodeEdit *editor)
{
    m_sourceEditor = editor;
}

void HTMLPreviewPane::editingFinished()
{
    if (!m_sourceEditor)
        return;
    // Each call starts the wait again: edits finished at 0 and 300 ms give one update, at 800 ms.
    m_updateTimer.stop();
    m_updateTimer.start(500);
}

void HTMLPreviewPane::delayedUpdateHtml()
{
    // A hidden pane skips the update. The empty title makes the view use the page's own.
    if (m_sourceEditor && isVisible())
        m_helpView->setContent(m_sourceEditor->text(), QString(), QString());
}
