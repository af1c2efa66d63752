#include "packages/help/printpagesource.h"

#include <QPainter>
#include <QPrinter>

PrintPageSource::~PrintPageSource() = default;

bool PrintPageSource::print(QPrinter *printer)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const int count = pageCount();
    const QRectF target(QPointF(0, 0),
                        printer->pageLayout().paintRectPixels(printer->resolution()).size());
    for (int page = 0; page < count; ++page) {
        if (page > 0 && !printer->newPage())
            return false;
        paintPage(page, &painter, target);
    }
    return painter.end();
}
