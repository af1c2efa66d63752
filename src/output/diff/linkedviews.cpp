/*
 * Carries a scroll position or a cleared selection from one view to the other. A sender that is
 * not the right view, null included, makes the right view the partner.
 */
#include "output/diff/linkedviews.h"

#include "output/textlogwidget.h"

#include <QSignalBlocker>

namespace LinkedViews {

void follow(const QObject *sender, TextLogWidget *left, TextLogWidget *right, int column, int line)
{
    TextLogWidget *partner = sender == right ? left : right;
    left->beginUpdate();
    right->beginUpdate();
    {
        // The block covers only the move; signals work again before the updates end.
        const QSignalBlocker blocker(partner);
        partner->setContentsPos(column, line);
    }
    left->endUpdate(TextLogWidget::RepaintNow);
    right->endUpdate(TextLogWidget::RepaintNow);
}

void clearPartnerSelection(const QObject *sender, TextLogWidget *left, TextLogWidget *right)
{
    TextLogWidget *partner = sender == right ? left : right;
    const QSignalBlocker blocker(partner);
    partner->beginUpdate();
    partner->endUpdate(TextLogWidget::ResetSelection);
}

} // namespace LinkedViews
