/*
 * Builds a window around one DiffDisplayWidget and compares the given lines during construction,
 * so the views are filled before the dialog can be shown. The display holds the position among the
 * differences; the dialog only wires its buttons to it.
 */
#include "output/diff/diffdialog.h"

#include "output/diff/diffdisplaywidget.h"
#include "widgets/ambrelframe.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

DiffDialog::DiffDialog(QWidget *parent,
                       const QString &leftLabel,
                       const QString &rightLabel,
                       const QStringList &leftLines,
                       const QStringList &rightLines,
                       const QString &heading)
    : AmbrelDialog(parent, "DiffDialog", true, "Diff Dialog", QSize(450, 300))
{
    setCaption(QStringLiteral("File Difference"));
    setMinimumSize(300, 200);
    if (!heading.isEmpty())
        createHeader(heading);

    auto *column = new QVBoxLayout(mainFrame());
    column->setContentsMargins(10, 10, 10, 10);
    auto *labels = new QHBoxLayout;
    labels->setSpacing(0);
    m_leftLabel = new QLabel(leftLabel, mainFrame());
    m_rightLabel = new QLabel(rightLabel, mainFrame());
    // Equal stretch gives both labels the same share of the width, and the gap of 15 matches the
    // one between the side-by-side views.
    labels->addWidget(m_leftLabel, 10);
    labels->addSpacing(15);
    labels->addWidget(m_rightLabel, 10);
    column->addLayout(labels);
    m_display = new DiffDisplayWidget(mainFrame(), "diff-display");
    column->addWidget(m_display, 100);
    m_display->compare(leftLines, rightLines);

    // Stepping keeps the dialog open; only OK ends it.
    createButtons(Prev | NoResult, Next | NoResult, Ok | Default);
    // Buttons are fetched by position, so their order in createButtons() must agree with these two
    // connections.
    connect(button(0), &QPushButton::clicked, m_display, &DiffDisplayWidget::prevDifference);
    connect(button(1), &QPushButton::clicked, m_display, &DiffDisplayWidget::nextDifference);
}
