#pragma once

#include <QRectF>
#include <QString>

class QPainter;
class QPrintDialog;
class QPrinter;

// The pages a print preview shows and a printer prints.
class PrintPageSource
{
public:
    virtual ~PrintPageSource();

    virtual int pageCount() const = 0;
    // Draws the page (counted from 0) into the target rectangle of the painter, the whole
    // printable area of a page scaled to it.
    virtual void paintPage(int page, QPainter *painter, const QRectF &target) = 0;
    // The printable area's width over its height.
    virtual double pageAspect() const = 0;

    // Prints every page on the printer; false when the printer could not be started or its
    // output file is refused (outputRefusal).
    bool print(QPrinter *printer);

    // Why the printer's output file cannot be written, empty when it can (or the printer
    // prints on paper): only a regular file, or a new name, is opened; a pipe or a device would
    // block the program in its open or take the pages somewhere else.
    static QString outputRefusal(const QPrinter &printer);
    // The same for a file's name: empty for a regular file or a new name. A symbolic link is
    // refused too: the pages would be written through it to whatever it names.
    static QString fileRefusal(const QString &file);
    // A name to propose for printing to a file: the given one when it is new or a regular
    // file, else the first of name-2.pdf, name-3.pdf ... that is.
    static QString safeOutputFileName(const QString &proposed);
    // Makes the dialog check the file it is to print to before it takes it: the dialog opens
    // the file to try it, and opening a FIFO would block the program. A name refused is
    // reported over the dialog, which stays open for another. The name the dialog proposes,
    // its own or the printer's, is made safe first (safeOutputFileName).
    static void guardFileOutput(QPrintDialog *dialog, QPrinter *printer);
};
