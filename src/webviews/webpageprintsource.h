#pragma once

#include "packages/help/printpagesource.h"

#include <QList>
#include <QPointer>
#include <QSizeF>

class QWebFrame;

// The main frame of a web page cut into pages: the page laid out at the width of the
// printable area and cut at most the printable area's height apart, above any line of text
// or picture that would otherwise be cut in two.
class WebPagePrintSource : public PrintPageSource
{
public:
    // The printable area in points; the frame must stay alive while the source is used.
    WebPagePrintSource(QWebFrame *frame, const QSizeF &printableArea);
    ~WebPagePrintSource() override;

    int pageCount() const override;
    void paintPage(int page, QPainter *painter, const QRectF &target) override;
    double pageAspect() const override;
    // Lays the page out again (after a change of content or of the printable area).
    void setPrintableArea(const QSizeF &printableArea);

private:
    void layOut();

    QPointer<QWebFrame> m_frame;
    QSizeF m_area;
    int m_width = 0;      // the layout width in CSS pixels
    int m_pageHeight = 0; // one page's height in CSS pixels
    int m_contentsHeight = 0;
    QList<int> m_pageStarts; // the first line of each page, then the contents' end
};
