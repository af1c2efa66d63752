#include "mainwindow/codeeditprintsource.h"

#include "editors/codeedit.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

namespace {

// A band of one and a half lines for the header and one for the footer.
int bandHeight(int lineHeight)
{
    return lineHeight * 3 / 2;
}

} // namespace

CodeEditPrintSource::CodeEditPrintSource(CodeEdit *editor,
                                         const QSizeF &printableArea,
                                         int resolution)
    : m_editor(editor)
    , m_points(printableArea)
{
    if (!m_editor || m_points.isEmpty() || resolution <= 0)
        return;
    // The editor's printer fonts measured as the printer would, on an image of its resolution.
    QImage measure(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(resolution / 0.0254);
    measure.setDotsPerMeterX(dotsPerMeter);
    measure.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&measure);
    m_editor->initPrint(&painter);
    const int lineHeight = m_editor->printLineHeight();
    const int height = qRound(m_points.height() * resolution / 72.0);
    m_linesPerPage
            = lineHeight > 0 ? qMax(1, (height - 2 * bandHeight(lineHeight)) / lineHeight) : 0;
    m_editor->initPrint(nullptr);
    if (m_linesPerPage > 0)
        m_pageCount = qMax(1, (m_editor->lineCount() + m_linesPerPage - 1) / m_linesPerPage);
}

QString CodeEditPrintSource::headerText(const QString &path, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    // The folders give way first: the name says which file the page is of.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash);
    const QString ellipsis(QChar(0x2026));
    const int nameWidth = metrics.horizontalAdvance(ellipsis + name);
    if (slash > 0 && nameWidth < width) {
        const QString folders
                = metrics.elidedText(path.left(slash), Qt::ElideRight, width - nameWidth);
        if (folders.endsWith(ellipsis))
            return folders + name;
    }
    return metrics.elidedText(path, Qt::ElideLeft, width);
}

double CodeEditPrintSource::pageAspect() const
{
    return m_points.height() > 0 ? m_points.width() / m_points.height() : 1.0;
}

void CodeEditPrintSource::paintPage(int page, QPainter *painter, const QRectF &target)
{
    if (!m_editor || !painter || !painter->device() || m_linesPerPage <= 0)
        return;
    // The page laid out at the painter's own resolution, where its fonts are measured, and
    // scaled into the target.
    const double resolution = painter->device()->logicalDpiY();
    QSizeF size = m_points * resolution / 72.0;
    painter->save();
    m_editor->initPrint(painter);
    const int lineHeight = qMax(1, m_editor->printLineHeight());
    const int band = bandHeight(lineHeight);
    // A screen's fonts can take more room than the printer's: the page grows to hold the
    // lines, and is drawn that much smaller.
    const double needed = 2.0 * band + double(m_linesPerPage) * lineHeight;
    if (needed > size.height())
        size *= needed / size.height();
    painter->translate(target.topLeft());
    painter->scale(target.width() / size.width(), target.height() / size.height());
    const int width = qRound(size.width());
    PrintInterface::PageLayout layout;
    layout.paper = QRect(0, 0, width, qRound(size.height()));
    layout.header = QRect(0, 0, width, band);
    // Exactly the lines the pages were counted with, whatever this device's metrics.
    layout.page = QRect(0, band, width, m_linesPerPage * lineHeight - 1);
    layout.footer = QRect(0, layout.page.bottom() + 1, width, band);
    layout.firstPage = 1;
    m_editor->beginPrint(layout);
    painter->setPen(Qt::black);
    painter->drawText(
            layout.header,
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
            headerText(m_editor->fileName().toNativePath(), painter->fontMetrics(), width));
    painter->drawText(layout.footer,
                      Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                      QStringLiteral("Page %1 of %2").arg(page + 1).arg(m_pageCount));
    painter->save();
    painter->translate(layout.page.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), layout.page.size()));
    m_editor->printPage(page);
    painter->restore();
    m_editor->endPrint();
    m_editor->initPrint(nullptr);
    painter->restore();
}
