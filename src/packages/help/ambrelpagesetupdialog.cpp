/*
 * Lets the user choose paper size, orientation and margins beside a preview that follows each
 * change. Callers load the current settings with readPrinter, run the dialog, and write the choice
 * back with applyTo; accepting the dialog does not change a printer by itself. The controls hold
 * the orientation and margins, while the paper size is kept in m_pageSize, because the combo box
 * may not offer the printer's size.
 */
#include "packages/help/ambrelpagesetupdialog.h"
#include "packages/help/qpagepreviewwidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox *marginSpin(QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    // Whole millimetres only; QSpinBox pulls values outside 0 to 200 back to the nearest end.
    spin->setRange(0, 200);
    spin->setSuffix(QStringLiteral(" mm"));
    return spin;
}

} // namespace

AmbrelPageSetupDialog::AmbrelPageSetupDialog(QWidget *parent)
    : QDialog(parent)
    , m_portrait(new QRadioButton(tr("&Portrait"), this))
    , m_landscape(new QRadioButton(tr("&Landscape"), this))
    , m_left(marginSpin(this))
    , m_right(marginSpin(this))
    , m_top(marginSpin(this))
    , m_bottom(marginSpin(this))
    , m_paper(new QComboBox(this))
    , m_preview(new QPagePreviewWidget(this))
{
    setWindowTitle(tr("Page Setup"));
    const QPrinter::PageSize sizes[] = {QPrinter::A3,
                                        QPrinter::A4,
                                        QPrinter::A5,
                                        QPrinter::B5,
                                        QPrinter::Letter,
                                        QPrinter::Legal,
                                        QPrinter::Executive,
                                        QPrinter::Tabloid};
    // The cast relies on both enums using the same numbers. The number is stored as item data,
    // where setPageSize and paperSizeChanged look it up.
    for (QPrinter::PageSize size : sizes)
        m_paper->addItem(QPageSize::name(QPageSize::PageSizeId(size)), int(size));

    auto *paperBox = new QGroupBox(tr("Paper"), this);
    auto *paperForm = new QFormLayout(paperBox);
    paperForm->addRow(tr("&Size:"), m_paper);
    auto *orientationBox = new QGroupBox(tr("Orientation"), this);
    auto *orientationLayout = new QVBoxLayout(orientationBox);
    // Both buttons end up in the same parent, which makes them exclude each other.
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    auto *marginBox = new QGroupBox(tr("Margins"), this);
    auto *marginGrid = new QGridLayout(marginBox);
    marginGrid->addWidget(new QLabel(tr("L&eft:"), marginBox), 0, 0);
    marginGrid->addWidget(m_left, 0, 1);
    marginGrid->addWidget(new QLabel(tr("&Right:"), marginBox), 0, 2);
    marginGrid->addWidget(m_right, 0, 3);
    marginGrid->addWidget(new QLabel(tr("&Top:"), marginBox), 1, 0);
    marginGrid->addWidget(m_top, 1, 1);
    marginGrid->addWidget(new QLabel(tr("&Bottom:"), marginBox), 1, 2);
    marginGrid->addWidget(m_bottom, 1, 3);
    // The labels are found in the order they were created, left, right, top, bottom, and buddies
    // must list the spin boxes in that order. Otherwise a label's shortcut would lead to the wrong
    // box.
    const QList<QLabel *> labels = marginBox->findChildren<QLabel *>();
    QSpinBox *buddies[] = {m_left, m_right, m_top, m_bottom};
    for (int i = 0; i < labels.size() && i < 4; ++i)
        labels.at(i)->setBuddy(buddies[i]);

    auto *controls = new QVBoxLayout;
    controls->addWidget(paperBox);
    controls->addWidget(orientationBox);
    controls->addWidget(marginBox);
    controls->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(controls);
    columns->addWidget(m_preview, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so
    // setPageSize does not end up in paperSizeChanged.
    connect(m_paper,
            QOverload<int>::of(&QComboBox::activated),
            this,
            &AmbrelPageSetupDialog::paperSizeChanged);
    connect(m_portrait, &QRadioButton::toggled, this, &AmbrelPageSetupDialog::updatePreview);
    connect(m_landscape, &QRadioButton::toggled, this, &AmbrelPageSetupDialog::updatePreview);
    for (QSpinBox *spin : buddies) {
        connect(spin,
                QOverload<int>::of(&QSpinBox::valueChanged),
                this,
                &AmbrelPageSetupDialog::updatePreview);
    }
    m_portrait->setChecked(true);
    // The defaults are A4, portrait and 20 mm on each side, until readPrinter or a setter replaces
    // them.
    setPageSize(QPrinter::A4);
    setLeftMargin(20);
    setRightMargin(20);
    setTopMargin(20);
    setBottomMargin(20);
}

AmbrelPageSetupDialog::~AmbrelPageSetupDialog() = default;

QPrinter::Orientation AmbrelPageSetupDialog::orientation() const
{
    return m_portrait->isChecked() ? QPrinter::Portrait : QPrinter::Landscape;
}

void AmbrelPageSetupDialog::setLeftMargin(int margin)
{
    m_left->setValue(margin);
    m_preview->setLeftMargin(margin);
}

void AmbrelPageSetupDialog::setRightMargin(int margin)
{
    m_right->setValue(margin);
    m_preview->setRightMargin(margin);
}

void AmbrelPageSetupDialog::setTopMargin(int margin)
{
    m_top->setValue(margin);
    m_preview->setTopMargin(margin);
}

void AmbrelPageSetupDialog::setBottomMargin(int margin)
{
    m_bottom->setValue(margin);
    m_preview->setBottomMargin(margin);
}

void AmbrelPageSetupDialog::setOrientation(QPrinter::Orientation orientation)
{
    if (orientation == QPrinter::Landscape)
        m_landscape->setChecked(true);
    else
        m_portrait->setChecked(true);
    m_preview->setOrientation(orientation);
}

void AmbrelPageSetupDialog::setPageSize(QPrinter::PageSize size)
{
    // The size is kept even if the list lacks it. A printer set to A6, say, leaves the combo box
    // entry as it was, and applyTo still writes A6 unless the user picks another size.
    m_pageSize = size;
    const int index = m_paper->findData(int(size));
    if (index >= 0)
        m_paper->setCurrentIndex(index);
    m_preview->setPageSize(size);
}

void AmbrelPageSetupDialog::paperSizeChanged(int index)
{
    const QVariant size = m_paper->itemData(index);
    // An index without an entry, such as -1, has no data and leaves the size unchanged.
    if (!size.isValid())
        return;
    m_pageSize = QPrinter::PageSize(size.toInt());
    m_preview->setPageSize(m_pageSize);
}

// Sends all values to the preview, whichever control changed. The size comes from m_pageSize and
// not from the combo box, so a size outside the list is previewed too.
void AmbrelPageSetupDialog::updatePreview()
{
    m_preview->setOrientation(m_portrait->isChecked() ? QPrinter::Portrait : QPrinter::Landscape);
    m_preview->setPageSize(m_pageSize);
    m_preview->setLeftMargin(m_left->value());
    m_preview->setRightMargin(m_right->value());
    m_preview->setTopMargin(m_top->value());
    m_preview->setBottomMargin(m_bottom->value());
}

// Copies the printer's page layout into the controls. Margins are rounded to whole millimetres, so
// 12.7 mm shows as 13 and applyTo would write 13 back.
void AmbrelPageSetupDialog::readPrinter(const QPrinter &printer)
{
    const QPageLayout page = printer.pageLayout();
    setPageSize(QPrinter::PageSize(page.pageSize().id()));
    setOrientation(page.orientation() == QPageLayout::Landscape ? QPrinter::Landscape
                                                                : QPrinter::Portrait);
    const QMarginsF margins = page.margins(QPageLayout::Millimeter);
    setLeftMargin(qRound(margins.left()));
    setRightMargin(qRound(margins.right()));
    setTopMargin(qRound(margins.top()));
    setBottomMargin(qRound(margins.bottom()));
}

// Writes the dialog's values to the printer, which must not be null. Size and orientation go first
// because the margins are checked against the page they belong to.
void AmbrelPageSetupDialog::applyTo(QPrinter *printer) const
{
    printer->setPageSize(QPageSize(QPageSize::PageSizeId(m_pageSize)));
    printer->setPageOrientation(orientation() == QPrinter::Landscape ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait);
    // QMarginsF takes left, top, right, bottom, which is not the order used for the spin boxes
    // elsewhere in this dialog.
    printer->setPageMargins(
            QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value()),
            QPageLayout::Millimeter);
}
