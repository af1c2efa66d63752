#include "mainwindow/ports/searchport.h"

#include "foundation/path.h"
#include "mainwindow/ambrelwindow.h"
#include "widgets/imagecatalogue.h"

namespace MainWindowPorts {

void SearchPort::hideActiveMenu() {}

void SearchPort::openFile(const Path &file)
{
    m_window->openTextFile(file);
}

QIcon SearchPort::navigationIcon(bool forward) const
{
    return QIcon(forward ? *forwardPixmap() : *backPixmap());
}

} // namespace MainWindowPorts
