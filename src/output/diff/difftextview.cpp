/*
 * Turns the rows of a comparison layout into numbered, coloured log text and offers the difference
 * commands in a context menu. Single lines and whole batches share one row format, and the
 * commands are carried out by the display widget that owns the view.
 */
#include "output/diff/difftextview.h"

#include "output/diff/diffdisplaywidget.h"
#include "widgets/ambrelpopupmenu.h"

#include <QContextMenuEvent>
#include <QStringList>

DiffTextView::DiffTextView(DiffDisplayWidget *display, const char *name)
    : TextLogWidget(display, name)
    , m_display(display)
{
    setCursorStyle(NoCursor);
    setAlwaysHorizontalBar(true);
    setCopyKeepsEscapes(false);
    setSelectionBackground(7);
    setFollowTail(false);
    // Indices follow the SGR colours: 1 is the red of code 31, 5 the background of code 45 that
    // marks added characters.
    const auto set = [this](int index, const QColor &colour) {
        beginUpdate();
        setPaletteColor(index, colour);
        endUpdate(0);
    };
    set(1, QColor(224, 0, 0));
    set(2, QColor(0, 224, 0));
    set(4, QColor(0, 0, 224));
    set(5, QColor(255, 192, 192));
}

QString DiffTextView::formatLine(int number, int colour, const QString &text) const
{
    // The blank flag keeps a space before a number that fills the field: at width 4, 12 gives "
    // 12" and 1234 gives " 1234". The text is joined on afterwards so that a percent sign in it is
    // not read as a format.
    return QString::asprintf("% *d \033[%dm", m_numberWidth, number, colour) + text
           + QLatin1String("\033[30m");
}

void DiffTextView::addLine(int number, int colour, const QString &text)
{
    append(formatLine(number, colour, text) + QLatin1Char('\n'));
}

void DiffTextView::addRows(const std::vector<DiffLayout::Row> &rows)
{
    // Otherwise the closing empty text below would be appended on its own.
    if (rows.empty())
        return;
    QStringList texts;
    texts.reserve(int(rows.size()) + 1);
    for (const DiffLayout::Row &row : rows)
        texts << (row.line == 0 ? QString() : formatLine(row.line, row.colour, row.text));
    // Every row ends with a newline, as addLine leaves it.
    texts << QString();
    appendLines(texts);
}

QColor DiffTextView::selectionColor() const
{
    return m_selectionColour;
}

bool DiffTextView::isActive() const
{
    return true;
}

void DiffTextView::fillDiffMenu(Q3PopupMenu *menu)
{
    fillContextMenu(menu);
    const int count = m_display ? m_display->differenceCount() : 0;
    if (count < 1)
        return;
    menu->insertSeparator();
    // With a single difference there is no other to step to, so only locating it is offered.
    if (count >= 2) {
        menu->insertItem(QStringLiteral("&Next Difference"), m_display, SLOT(nextDifference()));
        menu->insertItem(QStringLiteral("P&revious Difference"), m_display, SLOT(prevDifference()));
    }
    menu->insertItem(QStringLiteral("&Locate Difference"), m_display, SLOT(locateDifference()));
}

void DiffTextView::contextMenuEvent(QContextMenuEvent *event)
{
    AmbrelPopupMenu menu(this);
    fillDiffMenu(&menu);
    clearMenuShortcuts(&menu);
    menu.exec(event->globalPos());
    event->accept();
}
