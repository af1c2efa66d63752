/*
 * Builds two titled views side by side and keeps them in step. Batches of text pass through
 * m_lines, which pairs them and fills the texts that the views append; the locate slots ask
 * m_lines for a line and show it in both views. Scroll and selection signals of either view return
 * to this widget, which hands them to LinkedViews together with sender().
 */
#include "output/diff/simpletextdiffwidget.h"

#include "output/diff/linkedviews.h"
#include "output/textlogwidget.h"
#include "output/textview.h"
#include "widgets/ambrellistviewitem.h"

#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

SimpleTextDiffWidget::SimpleTextDiffWidget(const QString &leftTitle,
                                           const QString &rightTitle,
                                           QWidget *parent)
    : QWidget(parent)
{
    QFont bold = sharedFont();
    bold.setWeight(QFont::Bold);
    // The dumps are read by their columns: the views take the fixed-pitch font, bold too.
    QFont boldFixed = TextLogWidget::defaultTextFont();
    boldFixed.setWeight(QFont::Bold);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    // The label and view come in as references to pointers, so each call fills the members of its
    // own side. Both views report to the same two slots, which tell them apart by sender().
    const auto side = [&](const QString &title, QLabel *&label, TextView *&view) {
        auto *column = new QVBoxLayout;
        label = new QLabel(title, this);
        label->setAlignment(Qt::AlignHCenter);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        label->setFont(bold);
        view = new TextView(this);
        view->setTextFont(boldFixed);
        column->addWidget(label);
        column->addWidget(view);
        row->addLayout(column);
        connect(view, &TextLogWidget::contentsMoving, this, &SimpleTextDiffWidget::setContentsPos);
        connect(view,
                &TextLogWidget::selectionChanged,
                this,
                &SimpleTextDiffWidget::selectionChanged);
    };
    side(leftTitle, m_leftTitle, m_leftView);
    side(rightTitle, m_rightTitle, m_rightView);
    // The first difference shows as soon as the widget is on screen.
    QTimer::singleShot(0, this, &SimpleTextDiffWidget::locateNextDifferentLine);
}

void SimpleTextDiffWidget::append(const QStringList &left, const QStringList &right)
{
    const bool continuing = m_lines.pairCount() > 0;
    QStringList leftTexts;
    QStringList rightTexts;
    // Pairs already shown keep their lines: a later batch starts below them rather than
    // continuing the last one, so that pair n stays on line n.
    if (continuing) {
        leftTexts << QString();
        rightTexts << QString();
    }
    m_lines.append(left, right, leftTexts, rightTexts);
    // Nothing was added when the lists hold just what they started with: no text on a first batch,
    // the one empty text on a later one (1 == int(true)). Returning here keeps that empty text
    // from being appended alone.
    if (leftTexts.size() == int(continuing))
        return;
    m_leftView->appendLines(leftTexts);
    m_rightView->appendLines(rightTexts);
}

void SimpleTextDiffWidget::showLine(int line)
{
    // Without the flag, the report from the second view would clear the selection just made in the
    // first. The rollback restores the old value on every way out.
    const QScopedValueRollback<bool> locating(m_locating, true);
    m_leftView->showLine(line);
    m_rightView->showLine(line);
}

void SimpleTextDiffWidget::locateCurrentDifferentLine()
{
    showLine(m_lines.locateCurrent());
}

void SimpleTextDiffWidget::locateNextDifferentLine()
{
    showLine(m_lines.locateNext());
}

void SimpleTextDiffWidget::locatePreviousDifferentLine()
{
    showLine(m_lines.locatePrevious());
}

void SimpleTextDiffWidget::setContentsPos(int x, int y)
{
    // sender() is null when this is called directly rather than through a signal; the right view
    // is then the one that moves.
    LinkedViews::follow(sender(), m_leftView, m_rightView, x, y);
}

void SimpleTextDiffWidget::selectionChanged()
{
    if (!m_locating)
        LinkedViews::clearPartnerSelection(sender(), m_leftView, m_rightView);
}
