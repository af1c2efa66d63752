/*
 * Reaches the desktop by running helper programs through ChildProcess, and keeps the pointer that
 * decides which implementation callers get. desktopServices() looks that pointer up on each call
 * and falls back to a built-in object while it is null. Opening a URL returns as soon as the
 * helper runs, while showing an item waits for the answer.
 */
#include "platform/desktopservices.h"

#include "platform/childprocess.h"

namespace Platform {

namespace {

// Returned by reference so that setDesktopServices can assign through it.
DesktopServices *&currentServices()
{
    static DesktopServices *services = nullptr;
    return services;
}

} // namespace

bool DesktopServices::openUrl(const QByteArray &url)
{
    if (url.isEmpty())
        return false;
    // The object goes at the return while the helper may still be running; its destructor leaves
    // the helper to be reaped at a later start. True therefore does not say that the URL was
    // opened.
    ChildProcess child;
    return child.start({QByteArrayLiteral("xdg-open"), url}, QByteArray(), false);
}

bool DesktopServices::showItem(const QByteArray &fileUri)
{
    if (fileUri.isEmpty())
        return false;
    // dbus-send separates array items at commas, so a comma in the name goes encoded.
    QByteArray item = fileUri;
    // "a,b.txt" is sent as "a%2Cb.txt", which names the same file in a URI.
    item.replace(',', "%2C");
    ChildProcess child;
    // Capturing keeps the printed reply out of our own output. The reply timeout of 5000 ms bounds
    // how long dbus-send waits for the file manager.
    if (!child.start({QByteArrayLiteral("dbus-send"),
                      QByteArrayLiteral("--session"),
                      QByteArrayLiteral("--print-reply"),
                      QByteArrayLiteral("--reply-timeout=5000"),
                      QByteArrayLiteral("--dest=org.freedesktop.FileManager1"),
                      QByteArrayLiteral("/org/freedesktop/FileManager1"),
                      QByteArrayLiteral("org.freedesktop.FileManager1.ShowItems"),
                      "array:string:" + item,
                      QByteArrayLiteral("string:")},
                     QByteArray(),
                     true)) {
        return false;
    }
    // The reply is a line or two; it is read and dropped.
    const int exitCode = child.waitForEnd();
    QByteArray ignored;
    child.readAvailable(ChildProcess::StandardOutput, ignored);
    child.readAvailable(ChildProcess::StandardError, ignored);
    return exitCode == 0;
}

void DesktopServices::beep() {}

DesktopServices &desktopServices()
{
    static DesktopServices system;
    // Read anew on each call, so a reference kept by a caller does not follow a later change.
    DesktopServices *services = currentServices();
    return services ? *services : system;
}

void setDesktopServices(DesktopServices *services)
{
    currentServices() = services;
}

} // namespace Platform
