#pragma once

#include "editors/codeedit.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class HelpView;

// A pane that shows the HTML of a code editor as a page, updated half a second after the
// last edit that finished. The text is the user's, so its page never gets the script object.
class HTMLPreviewPane : public QWidget
{
    Q_OBJECT

public:
    explicit HTMLPreviewPane(QWidget *parent = nullptr);
    ~HTMLPreviewPane() override;

    HelpView *helpView() const { return m_helpView; }
    CodeEdit *sourceEditor() const { return m_sourceEditor; }
    // The editor whose text is shown; null for none.
    void setSourceEditor(CodeEdit *editor);
    QTimer *updateTimer() { return &m_updateTimer; }

public slots:
    void editingFinished();
    void delayedUpdateHtml();

private:
    HelpView *m_helpView;
    QPointer<CodeEdit> m_sourceEditor;
    QTimer m_updateTimer;
};
