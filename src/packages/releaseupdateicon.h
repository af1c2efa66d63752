#pragma once

#include "packages/downloads/downloadinfo.h"
#include "packages/packageversion.h"

#include <QString>
#include <QToolButton>
#include <QUrl>

// The status-bar button that announces a newer release of the environment. It reads a
// downloaded release list (every "download" element offers a release through its "version"
// and "url"); when one is newer than this release it remembers the newest such offer, names
// it in its tooltip and shows itself. It starts hidden, never hides itself again, and a click
// opens the offer's web address in the desktop's browser.
class ReleaseUpdateIcon : public QToolButton
{
    Q_OBJECT

public:
    // The largest release list that is read.
    static constexpr qint64 maximumListSize = 1 << 20;

    explicit ReleaseUpdateIcon(QWidget *parent = nullptr);

    // Where refresh() fetches the release list from: the vendor's site, "releases.xml".
    QUrl releaseListAddress() const { return m_listAddress; }
    void setReleaseListAddress(const QUrl &address) { m_listAddress = address; }

    // The offered release: its address (empty until one is found) and version.
    QString url() const { return m_url; }
    PackageVersion version() const { return m_version; }

public slots:
    // Asks the download service for the release list, into the user's downloads folder.
    void refresh();
    // Reads the release list the download wrote. A missing, unreadable or malformed list
    // changes nothing.
    void downloadFinished(const DownloadInfo &info);

private:
    void openOffer();

    QUrl m_listAddress;
    QString m_url;
    PackageVersion m_version;
};
