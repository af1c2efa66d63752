/*
 * Keeps a QComboBox in step with a list box that holds the real entries; the inherited model is a
 * mirror with a row for each. Rows are added and removed at once with signals blocked, while texts
 * and pictures are only marked stale and copied by syncModel, either from the event loop or before
 * a call that needs them. A pick in the drop-down goes through choose and Return in the edit line
 * through editReturnPressed, and both report through the activated signals.
 */
#include "compat/q3combobox.h"

#include "compat/q3listbox.h"

#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>

Q3ComboBox::Q3ComboBox(QWidget *parent, const char *name) : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    init();
}

Q3ComboBox::Q3ComboBox(bool readWrite, QWidget *parent, const char *name)
    : Q3ComboBox(parent, name)
{
    setEditable(readWrite);
    if (readWrite) {
        // Qt 3 inserted typed texts itself; Qt's own insertion would bypass the list box.
        QComboBox::setInsertPolicy(QComboBox::NoInsert);
        // The filter lets Return reach editReturnPressed before the line edit handles it. The line
        // edit exists only after setEditable(true), so this cannot be done earlier.
        lineEdit()->installEventFilter(this);
        lineEdit()->setCompleter(nullptr);
    }
}

Q3ComboBox::~Q3ComboBox()
{
    // The list box is a child and is deleted only later, by the base destructors; clearing its
    // back pointer keeps it from reaching a combo that is already partly destroyed.
    if (m_listBox)
        m_listBox->m_combo = nullptr;
}

void Q3ComboBox::init()
{
    // Runs during construction, so setListBox is this class's version even if a subclass overrides
    // it.
    setListBox(new Q3ListBox(this, "in-combo"));
}

// Takes ownership of the new list box and deletes the old one. Null or the present list box
// changes nothing.
void Q3ComboBox::setListBox(Q3ListBox *listBox)
{
    if (!listBox || listBox == m_listBox)
        return;
    if (m_listBox) {
        // Every link is cut before the delete, so that nothing the old list box does while being
        // destroyed comes back here.
        m_listBox->m_combo = nullptr;
        m_listBox->removeEventFilter(this);
        m_listBox->viewport()->removeEventFilter(this);
        disconnect(m_listBox, nullptr, this, nullptr);
        delete m_listBox;
    }
    m_listBox = listBox;
    listBox->setParent(this, Qt::Popup);
    listBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    listBox->setLineWidth(1);
    listBox->m_combo = this;
    listBox->installEventFilter(this);
    listBox->viewport()->installEventFilter(this);
    listBox->hide();
    {
        const QSignalBlocker blocker(this);
        // Rebuilds the mirror with one blank row per entry; the texts follow through
        // listBoxChanged below.
        QComboBox::clear();
        for (uint i = 0; i < listBox->count(); ++i)
            QComboBox::addItem(QString());
    }
    connect(listBox, QOverload<int>::of(&Q3ListBox::highlighted), this, [this](int index) {
        if (m_listBox->isVisible())
            emit highlighted(index);
    });
    // One pick may raise both clicked and selected. choose hides the list first, so the second
    // signal fails the visibility test and the pick is reported once. The test also drops
    // selections made by code while the list is closed.
    connect(listBox, QOverload<Q3ListBoxItem *>::of(&Q3ListBox::clicked), this,
            [this](Q3ListBoxItem *item) {
                if (item && m_listBox->isVisible())
                    choose(m_listBox->index(item));
            });
    connect(listBox, QOverload<int>::of(&Q3ListBox::selected), this, [this](int index) {
        if (m_listBox->isVisible())
            choose(index);
    });
    listBoxChanged();
}

void Q3ComboBox::listBoxItemInserted(int index)
{
    const QSignalBlocker blocker(this);
    const bool wasEmpty = QComboBox::count() == 0;
    QComboBox::insertItem(index, QString());
    if (wasEmpty)
        setCurrentIndex(0);
    listBoxChanged();
}

void Q3ComboBox::listBoxItemRemoved(int index)
{
    const QSignalBlocker blocker(this);
    // A negative index means that all entries are gone.
    if (index < 0)
        QComboBox::clear();
    else
        QComboBox::removeItem(index);
    listBoxChanged();
}

void Q3ComboBox::listBoxChanged()
{
    // Many changes in a row share one queued call: a hundred insertions mark the model stale a
    // hundred times but schedule a single sync. If syncModel ran earlier on demand, the queued
    // call finds nothing to do.
    m_modelDirty = true;
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    // Entries are announced before their subclass finished building them, so the texts
    // are read once control returns to the event loop (or sooner, when asked for).
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_syncScheduled = false;
            syncModel();
        },
        Qt::QueuedConnection);
}

void Q3ComboBox::syncModel() const
{
    if (!m_modelDirty || !m_listBox)
        return;
    // Cleared before the copying, so that a change reported meanwhile marks the model stale again
    // instead of being lost.
    m_modelDirty = false;
    // Rows were inserted and removed in step with the list box; only texts and pictures
    // are brought up to date here.
    auto *self = const_cast<Q3ComboBox *>(this);
    const QSignalBlocker blocker(self);
    const int n = qMin(int(m_listBox->count()), QComboBox::count());
    for (int i = 0; i < n; ++i) {
        const QPixmap *pm = m_listBox->pixmap(i);
        self->setItemText(i, m_listBox->text(i));
        self->setItemIcon(i, pm ? QIcon(*pm) : QIcon());
    }
}

int Q3ComboBox::count() const
{
    return m_listBox ? int(m_listBox->count()) : 0;
}

void Q3ComboBox::insertStringList(const QStringList &list, int index)
{
    // Only the list box is told; it reports new rows back through listBoxItemInserted. The sync
    // then copies the texts at once instead of waiting for the event loop.
    m_listBox->insertStringList(list, index);
    syncModel();
}

void Q3ComboBox::insertItem(const QString &text, int index)
{
    m_listBox->insertItem(text, index);
    syncModel();
}

void Q3ComboBox::insertItem(const QPixmap &pixmap, int index)
{
    m_listBox->insertItem(pixmap, index);
    syncModel();
}

void Q3ComboBox::insertItem(const QPixmap &pixmap, const QString &text, int index)
{
    m_listBox->insertItem(pixmap, text, index);
    syncModel();
}

void Q3ComboBox::removeItem(int index)
{
    m_listBox->removeItem(index);
    syncModel();
}

void Q3ComboBox::changeItem(const QString &text, int index)
{
    m_listBox->changeItem(text, index);
    syncModel();
}

void Q3ComboBox::changeItem(const QPixmap &pixmap, const QString &text, int index)
{
    m_listBox->changeItem(pixmap, text, index);
    syncModel();
}

int Q3ComboBox::currentItem() const
{
    syncModel();
    return QComboBox::currentIndex();
}

void Q3ComboBox::setCurrentItem(int index)
{
    syncModel();
    // An index out of range is ignored, so -1 does not clear the current entry.
    if (index < 0 || index >= count())
        return;
    setCurrentIndex(index);
    m_listBox->setCurrentItem(index);
}

QString Q3ComboBox::currentText() const
{
    syncModel();
    return QComboBox::currentText();
}

// An editable combo only changes its edit text and selects no entry. Otherwise the first exact
// match becomes current, and an unknown text is ignored.
void Q3ComboBox::setCurrentText(const QString &text)
{
    syncModel();
    if (isEditable()) {
        QComboBox::setEditText(text);
        return;
    }
    const int i = QComboBox::findText(text);
    if (i >= 0)
        setCurrentItem(i);
}

QString Q3ComboBox::text(int index) const
{
    return m_listBox->text(index);
}

const QPixmap *Q3ComboBox::pixmap(int index) const
{
    return m_listBox->pixmap(index);
}

void Q3ComboBox::setAutoCompletionEnabled(bool enable)
{
    m_autoCompletion = enable;
    if (!lineEdit())
        return;
    if (!enable) {
        lineEdit()->setCompleter(nullptr);
        return;
    }
    // The completer searches the mirror model, so its texts must be up to date. Without a line
    // edit only the flag is kept.
    syncModel();
    auto *completer = new QCompleter(model(), lineEdit());
    completer->setCompletionMode(QCompleter::InlineCompletion);
    lineEdit()->setCompleter(completer);
}

void Q3ComboBox::showPopup()
{
    syncModel();
    if (!m_listBox || count() == 0)
        return;
    // At least one row is shown even with a limit of 0. Ten rows of 16 pixels and a frame of 1
    // give a height of 162.
    const int rows = qMin(count(), qMax(1, maxVisibleItems()));
    int h = 0;
    for (int i = 0; i < rows; ++i)
        h += m_listBox->itemHeight(i);
    h += 2 * m_listBox->frameWidth();
    const int w = qMax(width(), int(m_listBox->maxItemWidth()) + 2 * m_listBox->frameWidth());
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect avail = s->availableGeometry();
        // Opens upwards when there is no room below: with the height 162, the combo from y 975 to
        // 1000 and the screen's bottom at 1079, 1162 is too low and the list starts at 813.
        if (pos.y() + h > avail.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - h);
    }
    m_listBox->setGeometry(QRect(pos, QSize(w, h)));
    {
        // Marking the current entry is not a choice by the user, so the list box stays silent.
        const QSignalBlocker blocker(m_listBox);
        m_listBox->setCurrentItem(currentItem());
    }
    m_listBox->show();
    m_listBox->ensureCurrentVisible();
    m_listBox->setFocus();
}

void Q3ComboBox::hidePopup()
{
    if (m_listBox)
        m_listBox->hide();
}

void Q3ComboBox::clear()
{
    m_listBox->clear();
}

void Q3ComboBox::clearEdit()
{
    if (lineEdit())
        lineEdit()->clear();
}

void Q3ComboBox::setEditText(const QString &text)
{
    QComboBox::setEditText(text);
}

void Q3ComboBox::choose(int index)
{
    hidePopup();
    if (index < 0 || index >= count())
        return;
    setCurrentItem(index);
    emit activated(index);
    emit activated(text(index));
}

void Q3ComboBox::editReturnPressed()
{
    const QString typed = lineEdit()->text();
    if (typed.isEmpty())
        return;
    int index = -1;
    // Without duplicates, the first entry equal to the typed text is selected and nothing is
    // inserted.
    if (!m_duplicates) {
        for (int i = 0; i < count() && index < 0; ++i) {
            if (text(i) == typed)
                index = i;
        }
    }
    if (index < 0) {
        const int current = currentItem();
        // With A, B, C, B current and X typed: AtTop inserts at 0, AtCurrent replaces B, AtBottom
        // inserts at 3, AfterCurrent at 2 and BeforeCurrent at 1. NoInsertion leaves the index at
        // -1, which activated then reports along with the text.
        switch (m_policy) {
        case NoInsertion:
            break;
        case AtTop:
            index = 0;
            break;
        case AtCurrent:
            index = qMax(0, current);
            if (current >= 0)
                changeItem(typed, current);
            break;
        case AtBottom:
            index = count();
            break;
        case AfterCurrent:
            index = current + 1;
            break;
        case BeforeCurrent:
            index = qMax(0, current);
            break;
        }
        // AtCurrent has already changed its entry in place and must not insert another.
        if (index >= 0 && m_policy != AtCurrent)
            insertItem(typed, index);
    }
    if (index >= 0)
        setCurrentItem(index);
    emit activated(index);
    emit activated(typed);
}

bool Q3ComboBox::eventFilter(QObject *o, QEvent *e)
{
    if (o == lineEdit() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editReturnPressed();
            // Consumed, so that Qt's own Return handling does not act on the same key press.
            return true;
        }
    }
    if (m_listBox && (o == m_listBox || o == m_listBox->viewport())) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Escape) {
                hidePopup();
                return true;
            }
        } else if (e->type() == QEvent::Hide && o == m_listBox) {
            // Gives the keyboard focus back to the combo however the list was closed.
            setFocus();
        }
    }
    return QComboBox::eventFilter(o, e);
}
