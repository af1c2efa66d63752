#include "packages/releaseupdateicon.h"

#include "foundation/desktop.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "packages/downloads/downloadservice.h"
#include "packages/packageupdateicon.h"
#include "packages/xmldocumentreader.h"
#include "properties/userdirectories.h"
#include "widgets/imagecatalogue.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QPixmap>

namespace {

// How much newer version is than base: the difference of the first field that differs, or 0
// when a wildcard minor makes them alike. False when a wildcard revision or build leaves the
// question open, which counts as not newer. Numbers from a list can be anything, so the
// difference is taken in 64 bits.
bool newerBy(const PackageVersion &version, const PackageVersion &base, qint64 *difference)
{
    if (version.major != base.major) {
        *difference = qint64(version.major) - base.major;
    } else if (version.minor == -1 || base.minor == -1) {
        *difference = 0;
    } else if (version.minor != base.minor) {
        *difference = qint64(version.minor) - base.minor;
    } else if (version.revision == -1 || base.revision == -1) {
        return false;
    } else if (version.revision != base.revision) {
        *difference = qint64(version.revision) - base.revision;
    } else if (version.build == -1 || base.build == -1) {
        return false;
    } else {
        *difference = qint64(version.build) - base.build;
    }
    return true;
}

bool isNewer(const PackageVersion &version, const PackageVersion &base)
{
    qint64 difference = 0;
    return newerBy(version, base, &difference) && difference > 0;
}

// One release on offer.
struct Offer
{
    QString url;
    PackageVersion version;
};

} // namespace

ReleaseUpdateIcon::ReleaseUpdateIcon(QWidget *parent)
    : QToolButton(parent)
    , m_listAddress(QString::fromLatin1(vendorWebAddress()) + QLatin1String("releases.xml"))
{
    setObjectName(QStringLiteral("release-update-icon"));
    makeStatusIndicator(this, &packageUpdatePixmap);
    connect(this, &QToolButton::clicked, this, &ReleaseUpdateIcon::openOffer);
}

void ReleaseUpdateIcon::refresh()
{
    Service<DownloadService>::get().download(m_listAddress,
                                             Path(userDownloadsDirectory()),
                                             nullptr,
                                             DownloadService::Hidden
                                                     | DownloadService::ReplaceTarget,
                                             this,
                                             SLOT(downloadFinished(DownloadInfo)),
                                             nullptr,
                                             nullptr);
}

void ReleaseUpdateIcon::downloadFinished(const DownloadInfo &info)
{
    XmlReadLimits limits;
    limits.maximumBytes = maximumListSize;
    QDomDocument document;
    if (!readXmlFile(info.file.toString(), &document, limits, nullptr))
        return;

    const PackageVersion release = currentReleaseVersion();
    Offer sameMajor;
    Offer otherMajor;
    const QDomNodeList downloads = document.elementsByTagName(QStringLiteral("download"));
    for (int i = 0; i < downloads.count(); ++i) {
        const QDomElement element = downloads.item(i).toElement();
        const PackageVersion version
                = PackageVersion::parse(element.attribute(QStringLiteral("version")));
        const QString url = element.attribute(QStringLiteral("url"));
        // An offer without an address could not be fetched, so it cannot be the one shown.
        if (version.isNull() || url.isEmpty() || !isNewer(version, release))
            continue;
        // The newest offer wins whatever the order of the list, within this major and among
        // the others.
        Offer &candidate = version.major == release.major ? sameMajor : otherMajor;
        if (candidate.url.isEmpty() || isNewer(version, candidate.version))
            candidate = Offer{url, version};
    }

    const Offer &offer = !sameMajor.url.isEmpty() ? sameMajor : otherMajor;
    if (!offer.url.isEmpty()) {
        m_url = offer.url;
        m_version = offer.version;
    }
    if (m_url.isEmpty())
        return;
    setToolTip(QLatin1String("<p><b>") + QString::fromLatin1(productFullName())
               + QLatin1String(" Version ") + m_version.toString()
               + QLatin1String(" Available</b></p><p>Click here to download the new update.</p>"));
    show();
}

void ReleaseUpdateIcon::openOffer()
{
    // The address comes from a downloaded list: it is only ever shown in the browser, and
    // only when it is a web address, never fetched and run here.
    const QUrl address(m_url);
    const QString scheme = address.scheme().toLower();
    if (address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        openWithShell(address.toString());
}
