#include "search/searchmainwindow.h"

#include "widgets/imagecatalogue.h"

SearchMainWindow::~SearchMainWindow() = default;

QIcon SearchMainWindow::navigationIcon(bool forward) const
{
    return QIcon(forward ? *forwardPixmap() : *backPixmap());
}
