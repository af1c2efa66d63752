#pragma once

#include <QDialog>

class PrintPageSource;
class QComboBox;
class QLabel;
class QPrinter;
class QSlider;
class QToolButton;

// Page by page preview of a page source, with first, previous, next and last page buttons,
// a slider over the pages and a "Page n of m" label; Print sends the pages to a printer.
class PrintPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    // The source is not owned and must outlive the dialog.
    explicit PrintPreviewDialog(PrintPageSource *source, QWidget *parent = nullptr);
    ~PrintPreviewDialog() override;

    int currentPage() const { return m_currentPage; }
    QString pageLabelText() const;
    QToolButton *firstButton() const { return m_first; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }
    QSlider *positionControl() const { return m_position; }
    QWidget *previewArea() const { return m_area; }
    // Fit Page, then zooms from 50% to 200%.
    QComboBox *zoomControl() const { return m_zoom; }
    // The printer the Print button uses; the dialog's own when none is set (not owned).
    void setPrinter(QPrinter *printer) { m_printer = printer; }

public slots:
    void setPageNumber(int page);
    void firstPage();
    void lastPage();
    void nextPage();
    void previousPage();

private:
    void showControls();
    void printPages();

    PrintPageSource *m_source;
    QWidget *m_area;
    QSlider *m_position;
    QToolButton *m_first;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_last;
    QLabel *m_label;
    QComboBox *m_zoom;
    QPrinter *m_printer = nullptr;
    int m_currentPage = 0;
};
