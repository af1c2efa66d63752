/*
 * Turns two line lists into two row-aligned views and steps through their differences. A
 * comparison goes through m_layout, which supplies the rows, the summary and the list of
 * differences; m_currentDifference indexes that list and is moved by the next and previous slots.
 * Scrolling or selecting in either view comes back through shared slots that pass it to the
 * partner view. The two arrangements rebuild only the layout, so the views keep their contents
 * when switching.
 */
#include "output/diff/diffdisplaywidget.h"

#include "output/diff/difftextview.h"
#include "output/diff/linkedviews.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

namespace {

QLabel *legendLabel(QWidget *parent, const QString &text, const QColor &colour)
{
    // U+25A0 is a filled square, which takes the text colour set below and so serves as the colour
    // sample.
    auto *label = new QLabel(QString(QChar(0x25A0)) + text, parent);
    // The legend is one line; the views take the height.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// Wide enough for the largest line number, so that the texts of all rows start in one
// column; four at least.
int numberWidthFor(int lines)
{
    // One column more than the digits: 999 lines give 3 + 1 = 4, 1000 give 5, and 0 gives 2,
    // raised to 4.
    return std::max(4, int(QString::number(lines).size()) + 1);
}

} // namespace

DiffDisplayWidget::DiffDisplayWidget(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_leftView = new DiffTextView(this, "diff-left-view");
    m_rightView = new DiffTextView(this, "diff-right-view");
    m_statusLabel = new QLabel(this);
    m_statusLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_deletedLabel = legendLabel(
            this, QStringLiteral(" Deleted"), DiffLayout::kindColour(DiffLayout::Deleted));
    m_changedLabel = legendLabel(
            this, QStringLiteral(" Changed"), DiffLayout::kindColour(DiffLayout::Changed));
    m_insertedLabel = legendLabel(
            this, QStringLiteral(" Inserted"), DiffLayout::kindColour(DiffLayout::Inserted));
    // Both views share the same slots, which tell them apart by sender().
    for (DiffTextView *view : {m_leftView, m_rightView}) {
        connect(view, &TextLogWidget::contentsMoving, this, &DiffDisplayWidget::setContentsPos);
        connect(view, &TextLogWidget::selectionChanged, this, &DiffDisplayWidget::selectionChanged);
    }
    // Must come last, since the layout takes in the views and labels created above.
    viewSideBySide();
}

void DiffDisplayWidget::compare(const QStringList &left, const QStringList &right)
{
    m_layout.compare(left, right);
    m_leftLines = left;
    m_rightLines = right;
    m_statusLabel->setText(m_layout.statusText());
    // Reset along with the layout, because an index kept from a longer list could lie past the end
    // of the new one.
    m_currentDifference = 0;
    // The longer side decides the width for both views, so their text columns match.
    const int width = numberWidthFor(std::max(left.size(), right.size()));
    for (DiffTextView *view : {m_leftView, m_rightView}) {
        view->clear();
        view->setFollowTail(false);
        view->setNumberWidth(width);
    }
    m_leftView->addRows(m_layout.leftRows());
    m_rightView->addRows(m_layout.rightRows());
    if (differenceCount() > 0)
        QTimer::singleShot(0, this, &DiffDisplayWidget::locateDifference);
    else
        emit note(QStringLiteral("Files are identical"));
}

QColor DiffDisplayWidget::differenceColour(int index) const
{
    if (index < 0 || index >= differenceCount())
        return QColor();
    // The range check comes first because operator[] on the list does none; an index outside it
    // gives an invalid QColor.
    return DiffLayout::kindColour(m_layout.differences()[size_t(index)].kind);
}

void DiffDisplayWidget::locateDifference()
{
    // The call queued by compare() may run after a later comparison found no differences, and
    // index 0 would then not exist.
    if (differenceCount() == 0)
        return;
    const DiffLayout::Difference &difference = m_layout.differences()[size_t(m_currentDifference)];
    {
        // Without the flag, the selection made in the second view would make selectionChanged()
        // clear the one just made in the first. The inner scope restores it before message() is
        // emitted.
        const QScopedValueRollback<bool> locating(m_locating, true);
        // The range ends at column 0 of endRow, so that row itself stays out: firstRow 4 and
        // endRow 7 cover rows 4 to 6.
        for (DiffTextView *view : {m_leftView, m_rightView})
            view->showRange({difference.firstRow, 0}, {difference.endRow, 0});
    }
    emit message(DiffLayout::kindMessage(difference.kind));
}

void DiffDisplayWidget::nextDifference()
{
    // With three differences the index stops at 2; a further call only sends the note and leaves
    // the selection alone. An empty list ends there too, as 0 + 1 < 0 is false.
    if (m_currentDifference + 1 < differenceCount()) {
        ++m_currentDifference;
        locateDifference();
    } else {
        emit note(QStringLiteral("No more differences"));
    }
}

void DiffDisplayWidget::prevDifference()
{
    if (m_currentDifference > 0) {
        --m_currentDifference;
        locateDifference();
    } else {
        emit note(QStringLiteral("No previous differences"));
    }
}

// Makes a new row around the existing labels on each call; the caller must add it to a layout,
// which then owns it.
QLayout *DiffDisplayWidget::legendRow()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_deletedLabel);
    row->addWidget(m_changedLabel);
    row->addWidget(m_insertedLabel);
    row->addStretch();
    row->addWidget(m_statusLabel);
    return row;
}

void DiffDisplayWidget::viewSideBySide()
{
    // A widget accepts no second layout while it has one. Deleting the old one also removes its
    // nested rows but not the widgets, which are children of this widget; on the first call it is
    // null and nothing happens.
    delete layout();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *views = new QHBoxLayout;
    views->setSpacing(0);
    views->addWidget(m_leftView);
    views->addSpacing(15);
    views->addWidget(m_rightView);
    // Only the views grow with the widget, so that the legend stays one line under them.
    column->addLayout(views, 1);
    column->addSpacing(5);
    column->addLayout(legendRow());
}

void DiffDisplayWidget::viewAboveAndBelow()
{
    delete layout();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_leftView, 1);
    column->addSpacing(15);
    column->addWidget(m_rightView, 1);
    column->addSpacing(5);
    column->addLayout(legendRow());
}

void DiffDisplayWidget::setContentsPos(int x, int y)
{
    // sender() is the view that moved; it is set only while a signal is being delivered, not in a
    // direct call.
    LinkedViews::follow(sender(), m_leftView, m_rightView, x, y);
}

void DiffDisplayWidget::selectionChanged()
{
    if (!m_locating)
        LinkedViews::clearPartnerSelection(sender(), m_leftView, m_rightView);
}
