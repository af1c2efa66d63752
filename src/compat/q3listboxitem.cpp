/*
 * Implements the entries of the list box: a base of zero size and entries showing text, a pixmap
 * or both. An entry can insert itself on construction and takes itself out on destruction, so
 * deleting one directly is allowed. The list box asks for height and width to lay out rows, then
 * calls paint with the painter moved to the row's corner. The margins in width and paint must
 * therefore agree.
 */
#include "compat/q3listboxitem.h"

#include "compat/q3listbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

Q3ListBoxItem::Q3ListBoxItem(Q3ListBox *listbox)
{
    if (listbox)
        listbox->insertItem(this);
}

Q3ListBoxItem::Q3ListBoxItem(Q3ListBox *listbox, Q3ListBoxItem *after)
{
    if (listbox)
        listbox->insertItem(this, after);
}

Q3ListBoxItem::~Q3ListBoxItem()
{
    // The link is null if the box has already released the item, as it does in clear and in its
    // destructor.
    if (m_listBox)
        m_listBox->takeItem(this);
}

QString Q3ListBoxItem::text() const
{
    return m_text;
}

const QPixmap *Q3ListBoxItem::pixmap() const
{
    return nullptr;
}

int Q3ListBoxItem::height(const Q3ListBox *) const
{
    return 0;
}

int Q3ListBoxItem::width(const Q3ListBox *) const
{
    return 0;
}

bool Q3ListBoxItem::isCurrent() const
{
    return m_listBox && m_listBox->item(m_listBox->currentItem()) == this;
}

Q3ListBoxItem *Q3ListBoxItem::next() const
{
    // Past the last row item returns null, which ends a loop over next.
    return m_listBox ? m_listBox->item(m_index + 1) : nullptr;
}

Q3ListBoxItem *Q3ListBoxItem::prev() const
{
    return m_listBox && m_index > 0 ? m_listBox->item(m_index - 1) : nullptr;
}

int Q3ListBoxItem::rtti() const
{
    // Tells entry kinds apart without dynamic_cast: 0 here, 1 for text and 2 for pixmap entries.
    return 0;
}

// The line of text is centred vertically in the entry, three pixels from the left.
static void drawEntryText(QPainter *p, int x, int itemHeight, const QString &text)
{
    const QFontMetrics fm = p->fontMetrics();
    // drawText expects the baseline, hence the ascent. With an entry height of 20, font height 16
    // and ascent 12, the baseline is at 2 + 12 = 14.
    p->drawText(x, (itemHeight - fm.height()) / 2 + fm.ascent(), text);
}

Q3ListBoxText::Q3ListBoxText(Q3ListBox *listbox, const QString &text) : Q3ListBoxItem(listbox)
{
    setText(text);
}

Q3ListBoxText::Q3ListBoxText(const QString &text) : Q3ListBoxItem()
{
    setText(text);
}

Q3ListBoxText::Q3ListBoxText(Q3ListBox *listbox, const QString &text, Q3ListBoxItem *after)
    : Q3ListBoxItem(listbox, after)
{
    setText(text);
}

Q3ListBoxText::~Q3ListBoxText() = default;

int Q3ListBoxText::height(const Q3ListBox *lb) const
{
    if (!lb)
        return 0;
    // The global strut sets a lower limit for the size of the entry.
    return qMax(lb->fontMetrics().lineSpacing() + 2, QApplication::globalStrut().height());
}

int Q3ListBoxText::width(const Q3ListBox *lb) const
{
    if (!lb)
        return 0;
    // The 6 pixels leave 3 on either side, matching the x position of 3 used in paint.
    return qMax(lb->fontMetrics().horizontalAdvance(text()) + 6,
                QApplication::globalStrut().width());
}

int Q3ListBoxText::rtti() const
{
    return 1;
}

void Q3ListBoxText::paint(QPainter *p)
{
    drawEntryText(p, 3, height(listBox()), text());
}

Q3ListBoxPixmap::Q3ListBoxPixmap(Q3ListBox *listbox, const QPixmap &pixmap)
    : Q3ListBoxItem(listbox), m_pixmap(pixmap)
{
}

Q3ListBoxPixmap::Q3ListBoxPixmap(const QPixmap &pixmap) : Q3ListBoxItem(), m_pixmap(pixmap) {}

Q3ListBoxPixmap::Q3ListBoxPixmap(Q3ListBox *listbox, const QPixmap &pixmap,
                                 Q3ListBoxItem *after)
    : Q3ListBoxItem(listbox, after), m_pixmap(pixmap)
{
}

Q3ListBoxPixmap::Q3ListBoxPixmap(Q3ListBox *listbox, const QPixmap &pixmap, const QString &text)
    : Q3ListBoxItem(listbox), m_pixmap(pixmap)
{
    setText(text);
}

Q3ListBoxPixmap::Q3ListBoxPixmap(const QPixmap &pixmap, const QString &text)
    : Q3ListBoxItem(), m_pixmap(pixmap)
{
    setText(text);
}

Q3ListBoxPixmap::Q3ListBoxPixmap(Q3ListBox *listbox, const QPixmap &pixmap, const QString &text,
                                 Q3ListBoxItem *after)
    : Q3ListBoxItem(listbox, after), m_pixmap(pixmap)
{
    setText(text);
}

Q3ListBoxPixmap::~Q3ListBoxPixmap() = default;

int Q3ListBoxPixmap::height(const Q3ListBox *lb) const
{
    int h = m_pixmap.height();
    // The text counts only if there is a list box to supply font metrics; the pixmap's own size is
    // used either way.
    if (lb && !text().isEmpty())
        h = qMax(h, lb->fontMetrics().lineSpacing() + 2);
    return qMax(h, QApplication::globalStrut().height());
}

int Q3ListBoxPixmap::width(const Q3ListBox *lb) const
{
    // A pixmap 16 wide with text 40 wide gives 62. Paint puts the pixmap at 3 and the text at 21,
    // so the text ends at 61, inside the entry.
    int w = m_pixmap.width() + 6;
    if (lb && !text().isEmpty())
        w += lb->fontMetrics().horizontalAdvance(text());
    return qMax(w, QApplication::globalStrut().width());
}

int Q3ListBoxPixmap::rtti() const
{
    return 2;
}

void Q3ListBoxPixmap::paint(QPainter *p)
{
    const int h = height(listBox());
    // The smaller of pixmap and text is centred in the entry's height, so both share a middle
    // line.
    if (!m_pixmap.isNull())
        p->drawPixmap(3, (h - m_pixmap.height()) / 2, m_pixmap);
    if (!text().isEmpty())
        drawEntryText(p, m_pixmap.width() + 5, h, text());
}
