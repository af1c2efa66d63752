/*
 * Keeps two groups of rows in one list box: the recent families on top and the full list below,
 * told apart by the recent flag of their items. Each group is rebuilt without touching the other.
 * A choice updates the current font, moves the family to the front of the recent ones and is then
 * signalled.
 */
#include "widgets/fontcombo.h"

#include "compat/q3listbox.h"
#include "widgets/fontlistitem.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Null for a missing list as well as for a row that holds another kind of item.
FontListItem *fontItem(Q3ListBox *list, int index)
{
    return list ? dynamic_cast<FontListItem *>(list->item(index)) : nullptr;
}

} // namespace

FontCombo::FontCombo(QWidget *parent, const char *name)
    : Q3ComboBox(true, parent, name)
{
    setInsertionPolicy(NoInsertion);
    connect(this,
            QOverload<int>::of(&QComboBox::activated),
            this,
            QOverload<int>::of(&FontCombo::fontActivated));
    connect(this, QOverload<int>::of(&QComboBox::highlighted), this, &FontCombo::fontHighlighted);
}

FontCombo::~FontCombo() = default;

void FontCombo::setFonts(const QStringList &families)
{
    Q3ListBox *list = listBox();
    // Runs backwards because removing a row shifts those after it.
    for (int i = int(list->count()) - 1; i >= 0; --i) {
        FontListItem *item = fontItem(list, i);
        if (!item || !item->recent)
            list->removeItem(i);
    }
    for (const QString &family : families)
        list->insertItem(new FontListItem(family, this), -1);
}

void FontCombo::setRecentFonts(const QStringList &families)
{
    m_recent.clear();
    for (const QString &family : families)
        if (!m_recent.contains(family))
            m_recent.append(family);
    while (m_recent.size() > m_maxRecent)
        m_recent.removeLast();
    updateRecentItems();
}

void FontCombo::setSymbolFonts(const QStringList &families)
{
    m_symbolFonts = families;
}

void FontCombo::setPreview(bool preview)
{
    m_preview = preview;
}

void FontCombo::setSelectedFont(const QFont &font)
{
    m_font = font;
    setEditText(font.family());
}

void FontCombo::addRecentFont(const QString &family)
{
    // Removing first keeps families unique: with A, B, C listed, choosing C gives C, A, B.
    m_recent.removeAll(family);
    m_recent.prepend(family);
    while (m_recent.size() > m_maxRecent)
        m_recent.removeAll(m_recent.last());
    updateRecentItems();
    setCurrentItem(0);
}

void FontCombo::updateRecentItems()
{
    Q3ListBox *list = listBox();
    for (int i = int(list->count()) - 1; i >= 0; --i) {
        FontListItem *item = fontItem(list, i);
        if (item && item->recent)
            list->removeItem(i);
    }
    FontListItem *last = nullptr;
    for (int i = 0; i < m_recent.size(); ++i) {
        last = new FontListItem(m_recent.at(i), this, true);
        list->insertItem(last, i);
    }
    // The last recent row carries the separator; with no recent families there is none.
    if (last)
        last->separator = true;
}

void FontCombo::fontActivated(int index)
{
    FontListItem *item = fontItem(listBox(), index);
    if (!item)
        return;
    item->createFont();
    // The item may be replaced below when it is one of the recent families.
    const QString family = item->family();
    // Only the family changes; the size and other traits given to setSelectedFont() stay in the
    // emitted font.
    m_font.setFamily(family);
    addRecentFont(family);
    emit fontSelected(m_font);
    emit familySelected(m_font.family());
}

void FontCombo::fontActivated(const QString &) {}

void FontCombo::fontHighlighted(int index)
{
    if (m_copyHighlight) {
        if (FontListItem *item = fontItem(listBox(), index)) {
            item->createFont();
            if (lineEdit())
                lineEdit()->setText(item->family());
        }
    }
    // One key press covers one highlight, so later highlights made with the mouse leave the edit
    // field alone.
    m_copyHighlight = false;
}

void FontCombo::keyPressEvent(QKeyEvent *event)
{
    // Stepping through the list with the keyboard shows the family in the edit field.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        m_copyHighlight = true;
    // The flag has to be set by now, since the base class may signal the highlight while it
    // handles the key.
    Q3ComboBox::keyPressEvent(event);
}
