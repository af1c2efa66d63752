#pragma once

#include <QDialog>
#include <QPrinter>

class QComboBox;
class QPagePreviewWidget;
class QRadioButton;
class QSpinBox;

// The page set-up dialog: paper size, orientation and the four margins in millimetres, with
// a sketch of the page. (Named apart from Qt's own dialog of the same purpose.)
class AmbrelPageSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AmbrelPageSetupDialog(QWidget *parent = nullptr);
    ~AmbrelPageSetupDialog() override;

    QPagePreviewWidget *preview() const { return m_preview; }
    QRadioButton *portraitButton() const { return m_portrait; }
    QRadioButton *landscapeButton() const { return m_landscape; }
    QSpinBox *leftSpin() const { return m_left; }
    QSpinBox *rightSpin() const { return m_right; }
    QSpinBox *topSpin() const { return m_top; }
    QSpinBox *bottomSpin() const { return m_bottom; }
    QComboBox *paperSizes() const { return m_paper; }
    QPrinter::PageSize pageSize() const { return m_pageSize; }
    QPrinter::Orientation orientation() const;

    // Takes the printer's page size, orientation and margins, and gives them back.
    void readPrinter(const QPrinter &printer);
    void applyTo(QPrinter *printer) const;

public slots:
    void setLeftMargin(int margin);
    void setRightMargin(int margin);
    void setTopMargin(int margin);
    void setBottomMargin(int margin);
    void setOrientation(QPrinter::Orientation orientation);
    void setPageSize(QPrinter::PageSize size);
    void paperSizeChanged(int index);
    void updatePreview();

private:
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QSpinBox *m_left;
    QSpinBox *m_right;
    QSpinBox *m_top;
    QSpinBox *m_bottom;
    QComboBox *m_paper;
    QPrinter::PageSize m_pageSize = QPrinter::A4;
    QPagePreviewWidget *m_preview;
};
