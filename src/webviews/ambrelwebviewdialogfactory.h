#pragma once

#include "webviews/webviewstyle.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class AmbrelAction;

// The named web view dialogs of the environment, each with its address, its style and the
// action that opens it. Triggering an action opens every dialog bound to it, one after the
// other, in name order, with the main window as their parent.
class AmbrelWebViewDialogFactory : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QUrl address;
        WebViewStyle style;
        QPointer<AmbrelAction> action;
    };

    explicit AmbrelWebViewDialogFactory(QObject *parent = nullptr);
    ~AmbrelWebViewDialogFactory() override;

    // Adds (or replaces) the entry and connects its action to openDialog().
    void addEntry(const QString &name,
                  const QUrl &address,
                  const QString &styleText,
                  AmbrelAction *action);
    const QMap<QString, Entry> &entries() const { return m_entries; }

    // Runs the entry's dialog modally and returns its result; -1 without such an entry.
    int openEntry(const QString &name);

public slots:
    void openDialog();

private:
    QMap<QString, Entry> m_entries;
};
