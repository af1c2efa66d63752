#include "packages/packageupdateicon.h"

#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "packages/packagesystempackagelist.h"
#include "widgets/imagecatalogue.h"

#include <QIcon>
#include <QPixmap>

void makeStatusIndicator(QToolButton *button, const QPixmap &picture)
{
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(picture));
    if (!picture.isNull())
        button->setIconSize(picture.size());
    button->hide();
}

PackageUpdateIcon::PackageUpdateIcon(QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("package-update-icon"));
    makeStatusIndicator(this, *packagePixmap());
}

void PackageUpdateIcon::refresh()
{
    m_updates.clear();
    if (packageSystem) {
        for (const PackageSystemPackageInfo *package : packageSystem->packageList().byName()) {
            if (!package->installedVersion.isNull() && !package->availableVersion.isNull()
                && package->installedVersion < package->availableVersion) {
                m_updates << package->title + QLatin1Char(' ')
                                     + package->availableVersion.toString();
            }
        }
    }
    if (m_updates.isEmpty()) {
        setToolTip(QString());
        hide();
        return;
    }
    // Titles come from package descriptions: shown as text, never as markup.
    QStringList rows;
    for (const QString &update : qAsConst(m_updates))
        rows << update.toHtmlEscaped();
    setToolTip(QStringLiteral("<p><b>Package Updates Available</b></p><p>")
               + rows.join(QStringLiteral("<br>"))
               + QStringLiteral("</p><p>Click here to update the packages.</p>"));
    show();
}
