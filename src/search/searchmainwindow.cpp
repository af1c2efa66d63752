/*
 * Wraps two image catalogue pixmaps as icons for the windowless fallback.
 */
#include "search/searchmainwindow.h"

#include "widgets/imagecatalogue.h"

SearchMainWindow::~SearchMainWindow() = default;

QIcon NullSearchMainWindow::navigationIcon(bool forward) const
{
    return QIcon(forward ? *forwardPixmap() : *backPixmap());
}
