/*
 * Keeps keyboard shortcuts for one widget under integer ids, with a QShortcut behind each id.
 * insertItem() creates the shortcut and relays its signals as this object's own, with the id
 * added; later calls find the item by that id. Without a parent widget an item is still recorded
 * but has no shortcut, so it never fires.
 */
#include "compat/q3accel.h"

#include <QShortcut>
#include <QWidget>

Q3Accel::Q3Accel(QWidget *parent, const char *name)
    : QObject(parent)
    , m_widget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

// The shortcuts are children of the widget, not of this object, so they would outlive it if not
// deleted here.
Q3Accel::~Q3Accel()
{
    clear();
}

int Q3Accel::insertItem(const QKeySequence &key, int id)
{
    // -1 asks for an automatic id; these count downwards.
    if (id == -1)
        id = m_nextAutoId--;
    // An id in use is replaced: its old shortcut must go first, or it would stay active on the
    // widget with no item pointing to it.
    removeItem(id);
    Item item;
    if (m_widget) {
        item.shortcut = new QShortcut(key, m_widget);
        connect(item.shortcut, &QShortcut::activated, this, [this, id] { emit activated(id); });
        connect(item.shortcut, &QShortcut::activatedAmbiguously, this, [this, id] {
            emit activatedAmbiguously(id);
        });
    }
    m_items.insert(id, item);
    // Works on the stored item, so one inserted while the whole object is disabled starts out
    // disabled too.
    updateEnabled(m_items[id]);
    return id;
}

void Q3Accel::removeItem(int id)
{
    auto it = m_items.find(id);
    if (it == m_items.end())
        return;
    delete it->shortcut;
    m_items.erase(it);
}

void Q3Accel::clear()
{
    for (Item &item : m_items)
        delete item.shortcut;
    m_items.clear();
}

QKeySequence Q3Accel::key(int id) const
{
    const auto it = m_items.constFind(id);
    if (it == m_items.constEnd() || !it->shortcut)
        return QKeySequence();
    return it->shortcut->key();
}

int Q3Accel::findKey(const QKeySequence &key) const
{
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        if (it->shortcut && it->shortcut->key() == key)
            return it.key();
    }
    return -1;
}

// Connects straight to the shortcut, so the receiver gets no id, and the connection ends when the
// item is removed or replaced.
bool Q3Accel::connectItem(int id, const QObject *receiver, const char *member)
{
    const auto it = m_items.constFind(id);
    if (it == m_items.constEnd() || !it->shortcut || !receiver || !member)
        return false;
    return connect(it->shortcut, SIGNAL(activated()), receiver, member);
}

bool Q3Accel::disconnectItem(int id, const QObject *receiver, const char *member)
{
    const auto it = m_items.constFind(id);
    if (it == m_items.constEnd() || !it->shortcut)
        return false;
    return disconnect(it->shortcut, SIGNAL(activated()), receiver, member);
}

void Q3Accel::setItemEnabled(int id, bool enabled)
{
    auto it = m_items.find(id);
    if (it == m_items.end())
        return;
    it->enabled = enabled;
    updateEnabled(*it);
}

// Reports the item's own flag, which stays true while setEnabled(false) has its shortcut switched
// off.
bool Q3Accel::isItemEnabled(int id) const
{
    const auto it = m_items.constFind(id);
    return it != m_items.constEnd() && it->enabled;
}

void Q3Accel::setEnabled(bool enabled)
{
    m_enabled = enabled;
    for (Item &item : m_items)
        updateEnabled(item);
}

void Q3Accel::updateEnabled(Item &item)
{
    if (item.shortcut)
        item.shortcut->setEnabled(m_enabled && item.enabled);
}

// Finds the first single '&' and pairs the character after it with Alt: "E&xit" gives Alt+X. A
// doubled '&' is skipped as a pair, so "Save && &Quit" gives Alt+Q. A trailing '&' is never
// reached, as the loop stops one short of the end.
QKeySequence Q3Accel::shortcutKey(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        const QChar next = text.at(i + 1);
        if (next == QLatin1Char('&')) {
            ++i;
            continue;
        }
        const QChar upper = next.toUpper();
        // Qt key codes of letters and digits are their upper-case Latin-1 code points.
        if (upper.unicode() < 0x20 || upper.isSpace())
            return QKeySequence();
        return QKeySequence(int(Qt::ALT) + int(upper.unicode()));
    }
    return QKeySequence();
}
