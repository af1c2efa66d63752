/*
 * Shows the pages of a PrintPageSource one at a time in a scrolling preview and sends them to a
 * printer on request. The dialog holds the current page number, and the preview reads it through a
 * pointer, so a page change needs only a repaint. The slider and the four buttons all lead to
 * setPageNumber, which bounds the number and has showControls bring the widgets into line. The
 * zoom box bypasses that path and sets the preview's size directly. Printing asks the source to
 * draw its pages again, on the printer.
 */
#include "packages/help/printpreviewdialog.h"

#include "packages/help/printpagesource.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The page width that a zoom of 100% shows at the screen's resolution, in inches.
constexpr double pageInches = 8.27;
constexpr int deskMargin = 16;

// The shown page on a grey desk with a shadow: as large as fits, or at a zoom, larger than
// the view that scrolls it.
class PreviewArea : public QWidget
{
public:
    PreviewArea(PrintPageSource *source, const int *page, QWidget *parent)
        : QWidget(parent)
        , m_source(source)
        , m_page(page)
    {
        setMinimumSize(200, 260);
    }

    // 0 fits the page into the view.
    void setZoom(double zoom)
    {
        // The minimum size is what makes the surrounding scroll area scroll: a sheet larger than
        // the view forces the widget beyond it. At 96 dpi, zoom 1.0 and an aspect of 0.707, the
        // sheet is about 794 by 1123 pixels, and the minimum 826 by 1155 with a margin on both
        // sides.
        m_zoom = zoom;
        const QSizeF sheet = zoomedSheet();
        setMinimumSize(sheet.isEmpty() ? QSize(200, 260)
                                       : sheet.toSize() + QSize(2 * deskMargin, 2 * deskMargin));
        update();
    }
    double zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const double aspect = this->aspect();
        const QRectF room
                = QRectF(rect()).adjusted(deskMargin, deskMargin, -deskMargin, -deskMargin);
        QSizeF sheet = zoomedSheet();
        // An empty sheet means fit: the full width is tried first, and the height decides when
        // that is too tall. In a 200 by 260 widget the room is 168 by 228; at 0.707 the full width
        // would need a height of about 238, so the sheet becomes about 161 by 228.
        if (sheet.isEmpty()) {
            sheet = QSizeF(room.width(), room.width() / aspect);
            if (sheet.height() > room.height())
                sheet = QSizeF(room.height() * aspect, room.height());
        }
        const QRectF paper(room.center() - QPointF(sheet.width() / 2, sheet.height() / 2), sheet);
        painter.fillRect(paper.translated(4, 4), QColor(0x40, 0x40, 0x40));
        painter.fillRect(paper, Qt::white);
        // A source without pages leaves the paper blank, as paintPage is called only with a number
        // below the count.
        if (*m_page < m_source->pageCount()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            m_source->paintPage(*m_page, &painter, paper);
        }
    }

private:
    // Sheet heights are found by dividing by this, so a source that reports zero or less gets a
    // usable ratio instead.
    double aspect() const { return m_source->pageAspect() > 0 ? m_source->pageAspect() : 0.707; }
    QSizeF zoomedSheet() const
    {
        if (m_zoom <= 0)
            return QSizeF();
        const double width = pageInches * logicalDpiX() * m_zoom;
        return QSizeF(width, width / aspect());
    }

    PrintPageSource *m_source;
    // Points at the dialog's own page number, so the preview keeps no copy that could fall out of
    // step.
    const int *m_page;
    double m_zoom = 0;
};

QToolButton *navigationButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

} // namespace

PrintPreviewDialog::PrintPreviewDialog(PrintPageSource *source, QWidget *parent)
    : QDialog(parent)
    , m_source(source)
{
    setWindowTitle(tr("Print Preview"));
    m_area = new PreviewArea(source, &m_currentPage, this);
    auto *view = new QScrollArea(this);
    view->setObjectName(QStringLiteral("preview-view"));
    // Lets the preview grow with the view, which fitting relies on, while its minimum size still
    // brings up scroll bars.
    view->setWidgetResizable(true);
    view->setWidget(m_area);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("preview-zoom"));
    m_zoom->setToolTip(tr("Zoom"));
    // Each item carries its zoom factor as data, 0 for fitting and 0.75 for 75%, so the handler
    // needs no parsing of the text.
    m_zoom->addItem(tr("Fit Page"), 0.0);
    for (int percent : {50, 75, 100, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    m_position = new QSlider(Qt::Horizontal, this);
    m_first = navigationButton(QStringLiteral("|\u25c0"), tr("First Page"), this);
    m_previous = navigationButton(QStringLiteral("\u25c0"), tr("Previous Page"), this);
    m_next = navigationButton(QStringLiteral("\u25b6"), tr("Next Page"), this);
    m_last = navigationButton(QStringLiteral("\u25b6|"), tr("Last Page"), this);
    m_label = new QLabel(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *print = buttons->addButton(tr("&Print..."), QDialogButtonBox::ActionRole);

    auto *strip = new QHBoxLayout;
    strip->addWidget(m_first);
    strip->addWidget(m_previous);
    strip->addWidget(m_position, 1);
    strip->addWidget(m_next);
    strip->addWidget(m_last);
    strip->addWidget(m_label);
    strip->addWidget(m_zoom);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(view, 1);
    layout->addLayout(strip);
    layout->addWidget(buttons);

    const int count = m_source->pageCount();
    // Pages count from 0, so five pages give 0 to 4; without pages the range stays 0 to 0.
    m_position->setRange(0, qMax(0, count - 1));
    connect(m_position, &QSlider::valueChanged, this, &PrintPreviewDialog::setPageNumber);
    connect(m_first, &QToolButton::clicked, this, &PrintPreviewDialog::firstPage);
    connect(m_previous, &QToolButton::clicked, this, &PrintPreviewDialog::previousPage);
    connect(m_next, &QToolButton::clicked, this, &PrintPreviewDialog::nextPage);
    connect(m_last, &QToolButton::clicked, this, &PrintPreviewDialog::lastPage);
    connect(m_zoom, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        static_cast<PreviewArea *>(m_area)->setZoom(m_zoom->itemData(index).toDouble());
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(print, &QPushButton::clicked, this, &PrintPreviewDialog::printPages);
    // Called directly because setPageNumber does nothing when the number is unchanged, which would
    // leave the label and buttons unset.
    showControls();
    resize(620, 760);
}

PrintPreviewDialog::~PrintPreviewDialog() = default;

QString PrintPreviewDialog::pageLabelText() const
{
    return m_label->text();
}

void PrintPreviewDialog::showControls()
{
    const int count = m_source->pageCount();
    // Moving the slider calls setPageNumber again; the number already matches there, so it returns
    // at once and the two do not recurse.
    m_position->setValue(m_currentPage);
    m_first->setEnabled(m_currentPage > 0 && count > 1);
    m_previous->setEnabled(m_currentPage > 0 && count > 1);
    // Without pages, count - 1 is -1, so this button and the next stay disabled.
    m_next->setEnabled(m_currentPage < count - 1);
    m_last->setEnabled(m_currentPage < count - 1);
    m_area->update();
    m_label->setText(tr("Page %1 of %2").arg(count > 0 ? m_currentPage + 1 : 0).arg(count));
}

void PrintPreviewDialog::setPageNumber(int page)
{
    const int count = m_source->pageCount();
    // The upper bound is applied first so that an empty source ends at 0 and not at -1. With five
    // pages, 5 becomes 4, which lets the step methods pass a number beyond either end.
    page = qMax(qMin(page, count - 1), 0);
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    showControls();
}

void PrintPreviewDialog::firstPage()
{
    setPageNumber(0);
}

void PrintPreviewDialog::lastPage()
{
    setPageNumber(m_source->pageCount() - 1);
}

void PrintPreviewDialog::nextPage()
{
    setPageNumber(m_currentPage + 1);
}

void PrintPreviewDialog::previousPage()
{
    setPageNumber(m_currentPage - 1);
}

void PrintPreviewDialog::printPages()
{
    // Declared before the print dialog, which keeps using the printer until it is destroyed.
    QPrinter own(QPrinter::HighResolution);
    QPrinter *printer = m_printer ? m_printer : &own;
    QPrintDialog dialog(printer, this);
    // Has to come before exec, since it changes the proposed file name and what the Print button
    // does.
    PrintPageSource::guardFileOutput(&dialog, printer);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Checked again after the dialog closes, because print would refuse the same file with a bare
    // false, and here the reason can be shown.
    const QString refusal = PrintPageSource::outputRefusal(*printer);
    if (!refusal.isEmpty()) {
        AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                this,
                                windowTitle(),
                                tr("The pages could not be printed"),
                                MessageText::escaped(refusal),
                                AmbrelMessageBox::Ok);
        return;
    }
    if (!m_source->print(printer))
        AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                this,
                                windowTitle(),
                                tr("The pages could not be printed"),
                                tr("The printer did not start."),
                                AmbrelMessageBox::Ok);
}
