#pragma once

#include <QNetworkAccessManager>
#include <QRegExp>
#include <QString>
#include <QUrl>

// The network layer of the environment's web pages. Two process-wide tables, empty at start
// and changed only on the GUI thread, steer its requests: addresses answered with HTML text
// held in memory, and addresses redirected to others. The first entry whose pattern matches
// the whole address text wins. Only the environment's own addresses (isEnvironmentPageAddress)
// are answered from memory, so that no entry can dress an outside address in the
// environment's content.
class AmbrelNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit AmbrelNetworkAccessManager(QObject *parent = nullptr);
    ~AmbrelNetworkAccessManager() override;

    // Appends an entry answering the matching addresses with the text; a null text answers
    // nothing.
    static void addStaticContent(const QRegExp &pattern, const QString &html);
    // Appends an entry sending the matching addresses to the target.
    static void addRedirect(const QRegExp &pattern, const QUrl &target);
    // Removes the entries with exactly this pattern from both tables.
    static void removeEntries(const QRegExp &pattern);
    // Empties both tables.
    static void clearTables();

protected:
    QNetworkReply *createRequest(Operation operation,
                                 const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;
};
