#pragma once

#include <QRect>

class QPainter;

// How the environment prints a document: the print job prepares the editor on its painter,
// hands it the page layout, asks for the number of pages and prints them one by one.
class PrintInterface
{
public:
    // The page layout of a print job: the paper, the printable page, the header and footer
    // rectangles, and the first page number.
    struct PageLayout
    {
        QRect paper;
        QRect page;
        QRect header;
        QRect footer;
        int firstPage = 1;
    };

    virtual ~PrintInterface();

    // Sets up the printer fonts and line metrics on the job's painter.
    virtual void initPrint(QPainter *painter) = 0;
    virtual void beginPrint(const PageLayout &layout) = 0;
    virtual int pageCount() const = 0;
    // Prints one page (0-based) on the painter given to initPrint; answers the lines per page.
    virtual int printPage(int page)
    {
        Q_UNUSED(page)
        return 0;
    }
    // The job ended; nothing by default.
    virtual void endPrint() {}
};
