#pragma once

#include <QByteArray>

namespace Platform {

// The desktop session's services: the handler of URLs and documents, the file manager and
// the bell. The system's own implementation asks the freedesktop.org helpers; a test or a
// higher layer may put its own in place.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    // Hands a URL to the desktop's handler for it (xdg-open) without waiting. True when the
    // handler started.
    virtual bool openUrl(const QByteArray &url);
    // Asks the file manager (org.freedesktop.FileManager1.ShowItems) to show the file, given
    // as a file URI, selected in its folder. True when the file manager answered.
    virtual bool showItem(const QByteArray &fileUri);
    // Plays the information sound. There is none without a widget application; the widget
    // layer puts an implementation in place that rings the bell.
    virtual void beep();
};

// The services in use: the one set last, or the system's own.
DesktopServices &desktopServices();
// Puts services in place (not owned); null restores the system's own.
void setDesktopServices(DesktopServices *services);

} // namespace Platform
