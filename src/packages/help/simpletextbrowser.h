#pragma once

#include <QTextBrowser>

class QUrl;

// A text browser for short rich texts whose links open in the external browser rather than
// in the browser itself.
class SimpleTextBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit SimpleTextBrowser(QWidget *parent = nullptr);
    ~SimpleTextBrowser() override;

public slots:
    void emitLinkClicked(const QUrl &link);
};
