/*
 * Splits a web frame into printed pages and paints them one at a time. layOut() lays the page out
 * at the printable width, asks a script for the extent of each text line and picture, and records
 * in m_pageStarts where pages begin. pageCount() and paintPage() work from that list, so a change
 * of the printable area has to go through layOut() again.
 */
#include "webviews/webpageprintsource.h"

#include <QPainter>
#include <QRegion>
#include <QVariant>
#include <QVariantList>
#include <QWebFrame>
#include <QWebPage>

namespace {

// CSS pixels per point.
const double cssPixelsPerPoint = 96.0 / 72.0;

// The top and bottom of every line of text and every picture, in document coordinates.
const char lineBoxesScript[]
        = "(function() {"
          "  var boxes = [];"
          "  if (!document.body) return boxes;"
          "  var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT,"
          "                                         null, false);"
          "  var range = document.createRange();"
          "  var node;"
          "  while ((node = walker.nextNode())) {"
          "    range.selectNodeContents(node);"
          "    var rects = range.getClientRects();"
          "    for (var i = 0; i < rects.length; ++i)"
          "      boxes.push(rects[i].top + window.pageYOffset,"
          "                 rects[i].bottom + window.pageYOffset);"
          "  }"
          "  for (var j = 0; j < document.images.length; ++j) {"
          "    var box = document.images[j].getBoundingClientRect();"
          "    boxes.push(box.top + window.pageYOffset, box.bottom + window.pageYOffset);"
          "  }"
          "  return boxes;"
          "})()";

} // namespace

WebPagePrintSource::WebPagePrintSource(QWebFrame *frame, const QSizeF &printableArea)
    : m_frame(frame)
    , m_area(printableArea)
{
    layOut();
}

WebPagePrintSource::~WebPagePrintSource() = default;

void WebPagePrintSource::setPrintableArea(const QSizeF &printableArea)
{
    m_area = printableArea;
    layOut();
}

void WebPagePrintSource::layOut()
{
    // Points become whole pixels, rounded down: 595 by 842 points give 793 by 1122. The minimum of
    // 1 keeps paintPage() from dividing by zero and lets the loop below advance.
    m_width = qMax(1, int(m_area.width() * cssPixelsPerPoint));
    m_pageHeight = qMax(1, int(m_area.height() * cssPixelsPerPoint));
    m_contentsHeight = 0;
    if (!m_frame)
        return;
    // Scroll bars would take width from the text and do not belong on paper.
    m_frame->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    m_frame->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    QWebPage *page = m_frame->page();
    page->setViewportSize(QSize(m_width, m_pageHeight));
    m_contentsHeight = m_frame->contentsSize().height();

    // Measured only after the viewport is set, since the width decides where lines break. The list
    // is flat, top and bottom in turn, hence the steps of two below.
    const QVariantList boxes
            = m_frame->evaluateJavaScript(QString::fromLatin1(lineBoxesScript)).toList();
    m_pageStarts = {0};
    int start = 0;
    // Each page ends at the full page height, or higher up at the topmost box that crosses that
    // limit. With pages of 1000, contents of 1500 and a line from 990 to 1010, the cut moves to
    // 990 and the list becomes 0, 990, 1500. Only tops below the page's start count, so every cut
    // moves forward and the loop ends.
    while (start + m_pageHeight < m_contentsHeight) {
        const int limit = start + m_pageHeight;
        int cut = limit;
        for (int i = 0; i + 1 < boxes.size(); i += 2) {
            const int top = int(boxes.at(i).toDouble());
            const double bottom = boxes.at(i + 1).toDouble();
            // A box taller than a page is cut wherever it falls.
            if (top > start && top < cut && bottom > limit)
                cut = top;
        }
        m_pageStarts.append(cut);
        start = cut;
    }
    // The end of the contents closes the list, so page i runs from entry i to entry i + 1 and
    // there is one page fewer than entries.
    m_pageStarts.append(m_contentsHeight);
}

int WebPagePrintSource::pageCount() const
{
    if (!m_frame || m_contentsHeight <= 0)
        return 0;
    return int(m_pageStarts.size()) - 1;
}

double WebPagePrintSource::pageAspect() const
{
    // An area without height has no ratio; 1.0 stands in for it.
    return m_area.height() > 0 ? m_area.width() / m_area.height() : 1.0;
}

void WebPagePrintSource::paintPage(int page, QPainter *painter, const QRectF &target)
{
    if (!m_frame || page < 0 || page >= pageCount())
        return;
    QWebPage *webPage = m_frame->page();
    const QSize viewport = webPage->viewportSize();
    // The whole contents in one viewport, so that every page can be drawn from it.
    webPage->setViewportSize(QSize(m_width, qMax(m_contentsHeight, m_pageHeight)));
    const QPoint scrolled = m_frame->scrollPosition();
    m_frame->setScrollPosition(QPoint(0, 0));
    painter->save();
    painter->setClipRect(target);
    painter->translate(target.topLeft());
    // One scale for every page, taken from the full page height, so a page that was cut short
    // keeps its text size and leaves the rest of the target blank.
    painter->scale(target.width() / m_width, target.height() / m_pageHeight);
    const int top = m_pageStarts.at(page);
    const int height = m_pageStarts.at(page + 1) - top;
    // Moves the page's first row to the top of the target: with a start of 990, document row 990
    // is drawn at the target's upper edge.
    painter->translate(0, -top);
    m_frame->render(painter, QWebFrame::ContentsLayer, QRegion(0, top, m_width, height));
    painter->restore();
    m_frame->setScrollPosition(scrolled);
    webPage->setViewportSize(viewport);
}
