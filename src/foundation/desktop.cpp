/*
 * Turns paths, typed texts and mail parts into encoded URLs and hands them to the platform's
 * desktop services, whose success or failure goes back to the caller. Wheel settings come from Qt
 * instead.
 */
#include "foundation/desktop.h"

#include "foundation/path.h"
#include "platform/desktopservices.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStyleHints>
#include <QUrl>

namespace {

QByteArray fileUri(const QString &path)
{
    return QUrl::fromLocalFile(path).toEncoded();
}

} // namespace

bool showInExplorer(const Path &path)
{
    if (path.isEmpty() || path.toString().isEmpty())
        return false;
    Platform::DesktopServices &desktop = Platform::desktopServices();
    const QString absolute = path.absFilePath();
    if (path.isDir())
        return desktop.openUrl(fileUri(absolute));
    if (desktop.showItem(fileUri(absolute)))
        return true;
    // Without a file manager that can select, its folder is opened instead.
    return desktop.openUrl(fileUri(path.dirPath(true)));
}

bool openWithShell(const QString &text)
{
    QUrl url(text);
    if (url.scheme().isEmpty())
        url = QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
    if (!url.isValid() || text.isEmpty())
        return false;
    return Platform::desktopServices().openUrl(url.toEncoded());
}

bool composeMail(const QString &address, const QString &subject, const QString &body)
{
    // "@" stays literal in the address. An "&" in the subject becomes %26, so it cannot end the
    // field early.
    const QByteArray url = "mailto:" + QUrl::toPercentEncoding(address, "@")
                           + "?subject=" + QUrl::toPercentEncoding(subject)
                           + "&body=" + QUrl::toPercentEncoding(body);
    return Platform::desktopServices().openUrl(url);
}

void setTaskbarProgress(int value, int maximum) {}

void beep()
{
    Platform::desktopServices().beep();
}

int wheelScrollLines(bool &pageScroll)
{
    pageScroll = false;
    // The style hints need a GUI application; with a console application, or before any
    // application object exists, the cast gives null and 3 lines are used.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::styleHints()->wheelScrollLines();
    return 3;
}
