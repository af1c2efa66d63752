/*
 * Maps integer item ids onto the QActions of a QMenu. The insertItem overloads end in addAction,
 * which settles the id, writes it on the action as a property and records the pair in m_actions;
 * findItem and idOf translate in the two directions. When QMenu reports a triggered action, the
 * constructor's handler turns it into an id, emits activated and then the item's own ItemSignal,
 * if it has one. Removal runs through actionEvent, which drops the id and its signal object
 * together, so m_actions and m_signals stay in step with the menu's real actions.
 */
#include "compat/q3popupmenu.h"

#include <QActionEvent>
#include <QWidgetAction>

// One item's activation as a signal carrying the item parameter, so receivers connected
// with connectItem get it (or ignore it when their slot takes no argument).
class Q3PopupMenu::ItemSignal : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Stays 0 until setItemParameter changes it.
    int parameter = 0;

signals:
    void activated(int parameter);
};

// Dynamic property that holds the id on the action itself, so idOf needs one lookup instead of a
// search through m_actions.
static const char IdProperty[] = "q3_item_id";

namespace {

// Qt 3 hands out negative ids, from -2 down, from one counter for all menus. GUI thread only.
int nextSequenceId()
{
    // Starting at -2 leaves -1 free to mean "no item" in idOf, idAt and exec.
    static int next = -2;
    return next--;
}

} // namespace

Q3PopupMenu::Q3PopupMenu(QWidget *parent, const char *name)
    : QMenu(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // QMenu also emits triggered for actions chosen in submenus. For those idOf gives -1, as they
    // are not items of this menu, and the handler stops; the submenu reports them itself.
    connect(this, &QMenu::triggered, this, [this](QAction *a) {
        const int id = idOf(a);
        if (id == -1 && !m_actions.contains(-1))
            return;
        emit activated(id);
        // Looked up only after activated has been emitted: a slot that removes the item also
        // deletes its ItemSignal, and the lookup then finds null instead of a stale pointer.
        if (ItemSignal *s = m_signals.value(id))
            emit s->activated(s->parameter);
    });
    connect(this, &QMenu::hovered, this, [this](QAction *a) {
        const int id = idOf(a);
        if (id != -1 || m_actions.contains(-1))
            emit highlighted(id);
    });
}

Q3PopupMenu::~Q3PopupMenu() = default;

// Registers an action under an id and places it in the menu. The id returned can differ from the
// one asked for, so callers must go on with the returned value.
int Q3PopupMenu::addAction(QAction *action, int id, int index)
{
    // A negative id asks for a generated one, and an id this menu already uses is replaced rather
    // than taken over. Inserting with id 7 twice gives 7 for the first item and a new negative id
    // for the second.
    if (id < 0 || m_actions.contains(id)) {
        do {
            id = nextSequenceId();
        } while (m_actions.contains(id));
    }
    action->setProperty(IdProperty, id);
    // Only items inserted while the menu is checkable get this; setCheckable does not touch those
    // already present.
    if (m_checkable)
        action->setCheckable(true);
    m_actions.insert(id, action);
    const QList<QAction *> current = actions();
    // A null position makes insertAction append. With three items, index 1 inserts before the
    // second, while -1, 3 or anything larger appends.
    QAction *before = index >= 0 && index < current.size() ? current.at(index) : nullptr;
    insertAction(before, action);
    return id;
}

// Creates the signal object on first need, so items without connections or parameter cost nothing
// extra. Callers check first that the item exists; otherwise an object would be kept for an id
// that no removal event ever clears.
Q3PopupMenu::ItemSignal *Q3PopupMenu::itemSignal(int id)
{
    ItemSignal *s = m_signals.value(id);
    if (!s) {
        s = new ItemSignal(this);
        m_signals.insert(id, s);
    }
    return s;
}

int Q3PopupMenu::insertItem(const QString &text,
                            const QObject *receiver,
                            const char *member,
                            const QKeySequence &accel,
                            int id,
                            int index)
{
    return insertItem(QIcon(), text, receiver, member, accel, id, index);
}

int Q3PopupMenu::insertItem(const QIcon &icon,
                            const QString &text,
                            const QObject *receiver,
                            const char *member,
                            const QKeySequence &accel,
                            int id,
                            int index)
{
    // The menu is made the parent, and that parentage is what removeItem and clear test before
    // they delete an action.
    auto *a = new QAction(icon, text, this);
    a->setShortcut(accel);
    // The id is overwritten with the one really assigned, so the connection below goes to the new
    // item and not to an older one with the requested id.
    id = addAction(a, id, index);
    if (receiver && member)
        connectItem(id, receiver, member);
    return id;
}

int Q3PopupMenu::insertItem(const QPixmap &pixmap,
                            const QObject *receiver,
                            const char *member,
                            const QKeySequence &accel,
                            int id,
                            int index)
{
    return insertItem(QIcon(pixmap), QString(), receiver, member, accel, id, index);
}

int Q3PopupMenu::insertItem(const QString &text, int id, int index)
{
    return insertItem(QIcon(), text, nullptr, nullptr, QKeySequence(), id, index);
}

int Q3PopupMenu::insertItem(const QIcon &icon, const QString &text, int id, int index)
{
    return insertItem(icon, text, nullptr, nullptr, QKeySequence(), id, index);
}

int Q3PopupMenu::insertItem(const QString &text, QMenu *popup, int id, int index)
{
    return insertItem(QIcon(), text, popup, id, index);
}

int Q3PopupMenu::insertItem(const QIcon &icon, const QString &text, QMenu *popup, int id, int index)
{
    // A submenu is represented by its own menuAction, which belongs to the popup and not to this
    // menu. Removing the item therefore takes it out of the menu but leaves the popup and its
    // action alive. A null popup gives a plain item.
    QAction *a = popup ? popup->menuAction() : new QAction(this);
    a->setText(text);
    a->setIcon(icon);
    return addAction(a, id, index);
}

int Q3PopupMenu::insertItem(const QPixmap &pixmap, int id, int index)
{
    return insertItem(QIcon(pixmap), QString(), id, index);
}

int Q3PopupMenu::insertItem(QWidget *widget, int id, int index)
{
    auto *a = new QWidgetAction(this);
    // QWidgetAction takes ownership of the widget, so removing the item deletes the widget as
    // well.
    a->setDefaultWidget(widget);
    return addAction(a, id, index);
}

int Q3PopupMenu::insertSeparator(int index)
{
    auto *a = new QAction(this);
    a->setSeparator(true);
    // Separators get a generated id and take up an index like other items, so they count in idAt,
    // indexOf and count.
    return addAction(a, -1, index);
}

void Q3PopupMenu::removeItem(int id)
{
    QAction *a = m_actions.value(id);
    if (!a)
        return;
    // removeAction sends ActionRemoved at once, and actionEvent forgets the id and the signal
    // object during this call. Only an action made by this menu is deleted afterwards; one owned
    // elsewhere survives.
    removeAction(a);
    if (a->parent() == this)
        delete a;
}

void Q3PopupMenu::removeItemAt(int index)
{
    // An index out of range becomes id -1, for which removeItem finds no action and does nothing.
    removeItem(idAt(index));
}

void Q3PopupMenu::clear()
{
    // The loop works on a copy of the list, since removeAction changes the menu's own. Going by
    // actions() rather than m_actions also takes out actions that have no id here.
    const QList<QAction *> all = actions();
    for (QAction *a : all) {
        removeAction(a);
        if (a->parent() == this)
            delete a;
    }
    m_actions.clear();
    qDeleteAll(m_signals);
    m_signals.clear();
}

void Q3PopupMenu::actionEvent(QActionEvent *e)
{
    QMenu::actionEvent(e);
    // Actions removed by any route (Qt's own removeAction too) lose their id.
    if (e->type() == QEvent::ActionRemoved) {
        const int id = idOf(e->action());
        // An action without an id here gives -1, which finds null in the map and so never matches;
        // nothing is dropped for it.
        if (m_actions.value(id) == e->action()) {
            m_actions.remove(id);
            // take gives null for an item that never had a signal object, and deleting null does
            // nothing.
            delete m_signals.take(id);
        }
    }
}

QKeySequence Q3PopupMenu::accel(int id) const
{
    const QAction *a = findItem(id);
    return a ? a->shortcut() : QKeySequence();
}

void Q3PopupMenu::setAccel(const QKeySequence &key, int id)
{
    if (QAction *a = findItem(id))
        a->setShortcut(key);
}

QIcon Q3PopupMenu::iconSet(int id) const
{
    const QAction *a = findItem(id);
    return a ? a->icon() : QIcon();
}

QString Q3PopupMenu::text(int id) const
{
    const QAction *a = findItem(id);
    return a ? a->text() : QString();
}

QPixmap Q3PopupMenu::pixmap(int id) const
{
    const QAction *a = findItem(id);
    if (!a || a->icon().isNull())
        return QPixmap();
    // The first size the icon lists is used, so a pixmap set earlier comes back at its own size.
    // An icon that lists none is rendered at 16 by 16.
    const QList<QSize> sizes = a->icon().availableSizes();
    return a->icon().pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first());
}

void Q3PopupMenu::setWhatsThis(int id, const QString &text)
{
    if (QAction *a = findItem(id))
        a->setWhatsThis(text);
}

QString Q3PopupMenu::whatsThis(int id) const
{
    const QAction *a = findItem(id);
    return a ? a->whatsThis() : QString();
}

void Q3PopupMenu::changeItem(int id, const QString &text)
{
    if (QAction *a = findItem(id))
        a->setText(text);
}

void Q3PopupMenu::changeItem(int id, const QPixmap &pixmap)
{
    if (QAction *a = findItem(id))
        a->setIcon(QIcon(pixmap));
}

void Q3PopupMenu::changeItem(int id, const QIcon &icon, const QString &text)
{
    if (QAction *a = findItem(id)) {
        a->setIcon(icon);
        a->setText(text);
    }
}

bool Q3PopupMenu::isItemEnabled(int id) const
{
    const QAction *a = findItem(id);
    return a && a->isEnabled();
}

void Q3PopupMenu::setItemEnabled(int id, bool enable)
{
    if (QAction *a = findItem(id))
        a->setEnabled(enable);
}

bool Q3PopupMenu::isItemChecked(int id) const
{
    const QAction *a = findItem(id);
    return a && a->isChecked();
}

void Q3PopupMenu::setItemChecked(int id, bool check)
{
    QAction *a = findItem(id);
    if (!a)
        return;
    // QAction ignores setChecked(true) while it is not checkable. Unchecking needs no such step,
    // so an ordinary item stays uncheckable.
    if (check)
        a->setCheckable(true);
    a->setChecked(check);
}

bool Q3PopupMenu::isItemVisible(int id) const
{
    const QAction *a = findItem(id);
    return a && a->isVisible();
}

void Q3PopupMenu::setItemVisible(int id, bool visible)
{
    if (QAction *a = findItem(id))
        a->setVisible(visible);
}

bool Q3PopupMenu::isItemActive(int id) const
{
    const QAction *a = findItem(id);
    return a && activeAction() == a;
}

bool Q3PopupMenu::connectItem(int id, const QObject *receiver, const char *member)
{
    if (!findItem(id) || !receiver || !member)
        return false;
    // The connection is made by signature strings, so member must come from the SLOT or SIGNAL
    // macro. The result is false when the signatures do not fit.
    return QObject::connect(itemSignal(id), SIGNAL(activated(int)), receiver, member);
}

bool Q3PopupMenu::disconnectItem(int id, const QObject *receiver, const char *member)
{
    ItemSignal *s = m_signals.value(id);
    // As usual in Qt, a null receiver together with a null member drops all connections of the
    // item's signal.
    return s && QObject::disconnect(s, SIGNAL(activated(int)), receiver, member);
}

bool Q3PopupMenu::setItemParameter(int id, int param)
{
    if (!findItem(id))
        return false;
    itemSignal(id)->parameter = param;
    return true;
}

int Q3PopupMenu::itemParameter(int id) const
{
    const ItemSignal *s = m_signals.value(id);
    return s ? s->parameter : 0;
}

int Q3PopupMenu::idAt(int index) const
{
    const QList<QAction *> all = actions();
    // Gives -1 both for an index out of range and for an action that was not registered through
    // addAction.
    return index >= 0 && index < all.size() ? idOf(all.at(index)) : -1;
}

int Q3PopupMenu::indexOf(int id) const
{
    const QAction *a = findItem(id);
    return a ? actions().indexOf(const_cast<QAction *>(a)) : -1;
}

int Q3PopupMenu::count() const
{
    return actions().size();
}

QAction *Q3PopupMenu::findItem(int id) const
{
    return m_actions.value(id);
}

int Q3PopupMenu::idOf(const QAction *action) const
{
    if (!action)
        return -1;
    const QVariant v = action->property(IdProperty);
    // The property alone is not enough: it stays on an action after removal, and an item of
    // another menu may carry the same number. If a submenu item and an item here both have id 5,
    // the map returns the local action, the comparison fails, and the result is -1.
    return v.isValid() && m_actions.value(v.toInt()) == action ? v.toInt() : -1;
}

void Q3PopupMenu::insertTearOffHandle(int, int)
{
    // Both arguments are ignored. The handle is a property of the menu and not an item, so it has
    // no id and does not change count.
    setTearOffEnabled(true);
}

int Q3PopupMenu::exec()
{
    // QMenu returns null when the menu is dismissed, and it can return an action from a submenu;
    // idOf turns both into -1.
    return idOf(QMenu::exec());
}

int Q3PopupMenu::exec(const QPoint &pos, int indexAtPoint)
{
    const QList<QAction *> all = actions();
    // QMenu places the menu so that this action lies at pos. An index out of range passes null,
    // which puts the menu's top left corner there instead.
    QAction *at = indexAtPoint >= 0 && indexAtPoint < all.size() ? all.at(indexAtPoint) : nullptr;
    return idOf(QMenu::exec(pos, at));
}

void Q3PopupMenu::popup(const QPoint &pos, int indexAtPoint)
{
    const QList<QAction *> all = actions();
    QAction *at = indexAtPoint >= 0 && indexAtPoint < all.size() ? all.at(indexAtPoint) : nullptr;
    QMenu::popup(pos, at);
}

#include "q3popupmenu.moc"
