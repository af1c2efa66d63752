#pragma once

#include "webviews/ambrelwebview.h"

#include <QString>

class QPoint;
class QUrl;

// A web view whose clicked links go to its owner as text: a local file as its path, any
// other address whole.
class HTMLView : public AmbrelWebView
{
    Q_OBJECT

public:
    explicit HTMLView(QWidget *parent = nullptr);
    ~HTMLView() override;

signals:
    void linkClicked(const QString &link);
    void contextMenuRequested(const QPoint &position);

public slots:
    void urlLinkClicked(const QUrl &address);
};
