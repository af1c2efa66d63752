#pragma once

#include "packages/help/printpagesource.h"

#include <QFontMetrics>
#include <QPointer>
#include <QSizeF>

class CodeEdit;

// A code editor's document as pages for the printer and the print preview: the file's name
// above each page's lines and "Page n of m" below them. The lines per page are worked out
// once, at the printer's resolution, and every page shows those lines wherever it is painted,
// so that the preview shows the pages the printer prints.
class CodeEditPrintSource : public PrintPageSource
{
public:
    // The printable area in points; the resolution in dots per inch.
    CodeEditPrintSource(CodeEdit *editor, const QSizeF &printableArea, int resolution);

    int pageCount() const override { return m_pageCount; }
    int linesPerPage() const { return m_linesPerPage; }
    void paintPage(int page, QPainter *painter, const QRectF &target) override;
    double pageAspect() const override;

    // The header's text for a page of that width in the metrics' units: the whole path when
    // it fits, else the path with its middle elided, keeping the file's name whole where that
    // fits and its end where not.
    static QString headerText(const QString &path, const QFontMetrics &metrics, int width);

private:
    QPointer<CodeEdit> m_editor;
    QSizeF m_points;
    int m_linesPerPage = 0;
    int m_pageCount = 0;
};
