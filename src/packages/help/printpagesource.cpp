#include "packages/help/printpagesource.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

#include <sys/stat.h>

PrintPageSource::~PrintPageSource() = default;

QString PrintPageSource::outputRefusal(const QPrinter &printer)
{
    const QString file = printer.outputFileName();
    if (file.isEmpty())
        return QString();
    struct stat status;
    if (::stat(QFile::encodeName(file).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return QString();
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is a folder.").arg(file);
    return QStringLiteral("%1 is not a regular file.").arg(file);
}

bool PrintPageSource::print(QPrinter *printer)
{
    if (!printer || !outputRefusal(*printer).isEmpty())
        return false;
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
