/*
 * Prepares flat status-bar buttons whose pictures are fetched at their first show, and builds the
 * package update indicator on that. Each refresh() recomputes the list of updates from the package
 * list and derives tooltip and visibility from it, so nothing carries over from an earlier run.
 */
#include "packages/packageupdateicon.h"

#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "packages/packagesystempackagelist.h"
#include "widgets/imagecatalogue.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>

namespace {

// Gives an indicator its picture and icon size as it first shows, then goes.
class IndicatorPicture : public QObject
{
public:
    // The button is the parent, so a helper whose button never shows is deleted along with it.
    IndicatorPicture(QToolButton *button, QPixmap *(*picture)())
        : QObject(button)
        , m_button(button)
        , m_picture(picture)
    {
        button->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && event->type() == QEvent::Show) {
            // deleteLater() acts only once control is back in the event loop, so the filter is
            // removed at once to keep a second Show from running this again.
            m_button->removeEventFilter(this);
            const QPixmap &picture = *m_picture();
            m_button->setIcon(QIcon(picture));
            // A null pixmap has size 0 by 0, which would leave the button with an empty icon size.
            if (!picture.isNull())
                m_button->setIconSize(picture.size());
            deleteLater();
        }
        // The event is passed on, since the button still has to handle its own Show.
        return false;
    }

private:
    QToolButton *m_button;
    QPixmap *(*m_picture)();
};

} // namespace

void makeStatusIndicator(QToolButton *button, QPixmap *(*picture)())
{
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    // An explicit hide keeps the button hidden when its parent window is shown.
    button->hide();
    new IndicatorPicture(button, picture);
}

PackageUpdateIcon::PackageUpdateIcon(QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("package-update-icon"));
    makeStatusIndicator(this, &packagePixmap);
}

void PackageUpdateIcon::refresh()
{
    m_updates.clear();
    if (packageSystem) {
        for (const PackageSystemPackageInfo *package : packageSystem->packageList().byName()) {
            // A null installed version has major -1 and would compare below an offer such as 4.52,
            // so packages that are not installed must be ruled out first. Wildcards do not count
            // as updates: installed 4 against offered 4.52 is not less.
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
