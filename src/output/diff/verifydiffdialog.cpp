/*
 * Lays out a tool bar over a comparison widget and fills the widget with the dumps of two images.
 * The tool bar's actions drive the widget's next and previous slots directly, so the dialog keeps
 * no position of its own. The widget's queued first search runs from the event loop, after the
 * constructor has appended the dumps.
 */
#include "output/diff/verifydiffdialog.h"

#include "output/diff/hexdump.h"
#include "output/diff/simpletextdiffwidget.h"
#include "widgets/imagecatalogue.h"

#include <QAction>
#include <QStringList>
#include <QToolBar>
#include <QVBoxLayout>

VerifyDiffDialog::VerifyDiffDialog(const QString &leftTitle,
                                   const LoadFileSections &left,
                                   const QString &rightTitle,
                                   const LoadFileSections &right,
                                   int addressDigits,
                                   QWidget *parent)
    : AmbrelDialog(parent, "VerifyDiffDialog", false)
{
    // Has to come first: it creates m_diffWidget, which the append below uses.
    init(leftTitle, rightTitle);
    QStringList leftLines;
    QStringList rightLines;
    // Both sides are formatted with the same layout values, since a different layout would make
    // lines differ where the data agrees.
    formatSections(left, 16, addressDigits, leftLines);
    formatSections(right, 16, addressDigits, rightLines);
    m_diffWidget->append(leftLines, rightLines);
}

void VerifyDiffDialog::init(const QString &leftTitle, const QString &rightTitle)
{
    QVBoxLayout *column = dialogLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setMovable(false);
    m_diffWidget = new SimpleTextDiffWidget(leftTitle, rightTitle, this);

    QAction *next = m_toolBar->addAction(*nextDifferenceIcon(), QStringLiteral("&Next Difference"));
    next->setStatusTip(QStringLiteral("Display the next difference."));
    connect(next,
            &QAction::triggered,
            m_diffWidget,
            &SimpleTextDiffWidget::locateNextDifferentLine);
    QAction *previous = m_toolBar->addAction(*previousDifferenceIcon(),
                                             QStringLiteral("&Previous Difference"));
    previous->setStatusTip(QStringLiteral("Display the previous difference."));
    connect(previous,
            &QAction::triggered,
            m_diffWidget,
            &SimpleTextDiffWidget::locatePreviousDifferentLine);

    column->addWidget(m_toolBar);
    // The tool bar has no stretch, so the comparison takes the spare height.
    column->addWidget(m_diffWidget, 100);
}
