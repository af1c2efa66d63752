/*
 * Filters a fixed list of values as the user types and reports the one picked. The constructor
 * stores the entries but leaves the list empty and hidden; refreshMatches fills it and runs again
 * on each edit of the search text. The list is set not to take the focus, so unless the widget is
 * embedded, an event filter on the search field passes the navigation keys to keyPressEvent. Mouse
 * and keys end in a value read from a row and kept in m_selectedText; which signal follows depends
 * on the popup and embedded flags.
 */
#include "widgets/targetselectionwidget.h"

#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/listboxtitle.h"
#include "widgets/searchbox.h"
#include "widgets/widgetseparator.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A value row: the device picture, then the value after a blank.
class ValueItem : public Q3ListBoxPixmap
{
public:
    // The blank becomes part of text(), so the methods that report a value run it through
    // simplified() first. The result of devicePixmap() is dereferenced at once and must not be
    // null.
    ValueItem(Q3ListBox *listBox, const QString &value)
        : Q3ListBoxPixmap(listBox, *devicePixmap(), QLatin1Char(' ') + value)
    {}
};

} // namespace

TargetSelectionWidget::TargetSelectionWidget(bool framed,
                                             bool fitHeight,
                                             bool popup,
                                             bool embedded,
                                             const QStringList &values,
                                             const QStringList &groups,
                                             QWidget *parent,
                                             const char *name,
                                             Qt::WindowFlags flags)
    : AmbrelFrame(parent, name, flags)
    , m_framed(framed)
    , m_fitHeight(fitHeight)
    , m_popup(popup)
    , m_embedded(embedded)
{
    if (framed) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    m_searchBox = new SearchBox(this,
                                "target-selection-search",
                                popup ? SearchBox::CloseButton : SearchBox::ClearButton);
    m_searchEdit = m_searchBox->lineEdit;
    m_searchEdit->setPlaceholderText(QStringLiteral("Search"));
    // The filter sees keys before the field does, which is how arrows and Return can steer the
    // list while the user types.
    m_searchEdit->installEventFilter(this);
    if (framed)
        m_searchBox->setFrameStyle(QFrame::NoFrame);
    m_listBox = new AmbrelListBox(this);
    m_listBox->setFrameStyle(QFrame::NoFrame);
    m_listBox->setHScrollBarMode(Q3ScrollView::AlwaysOff);
    m_listBox->setFocusPolicy(Qt::NoFocus);
    m_listBox->hide();

    auto *layout = new QVBoxLayout(this);
    if (embedded) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(m_searchBox);
        m_separator = new WidgetSeparator(this);
        layout->addWidget(m_separator);
        layout->addWidget(m_listBox, 100);
    } else {
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(framed ? 0 : 2);
        layout->addWidget(m_searchBox);
        if (framed) {
            m_separator = new WidgetSeparator(this);
            layout->addWidget(m_separator);
        }
        layout->addWidget(m_listBox, 100);
    }

    connect(m_searchEdit, &QLineEdit::textChanged, this, &TargetSelectionWidget::textChanged);
    connect(m_searchBox, &SearchBox::closeClicked, this, &TargetSelectionWidget::close);
    if (popup) {
        // Without mouse tracking the list would report rows only while a button is held; a popup
        // has to follow the bare pointer.
        m_listBox->setMouseTracking(true);
        connect(m_listBox, &Q3ListBox::onItem, this, &TargetSelectionWidget::listBoxOnItem);
    } else {
        // Outside a popup a single click only records the value; it takes a double click to emit
        // selected.
        connect(m_listBox,
                QOverload<Q3ListBoxItem *>::of(&Q3ListBox::doubleClicked),
                this,
                &TargetSelectionWidget::itemDoubleClicked);
        if (embedded) {
            connect(m_listBox,
                    QOverload<Q3ListBoxItem *>::of(&Q3ListBox::returnPressed),
                    this,
                    QOverload<Q3ListBoxItem *>::of(&TargetSelectionWidget::returnPressed));
        }
    }
    connect(m_listBox,
            QOverload<Q3ListBoxItem *>::of(&Q3ListBox::clicked),
            this,
            &TargetSelectionWidget::itemClicked);
    setFocusProxy(m_searchEdit);
    // Shown until the first refresh. m_badgeText has to hold the same text, because setBadge skips
    // an unchanged badge: were it left empty, a first refresh with matches would keep "Working" on
    // screen.
    m_searchEdit->setStatus(QStringLiteral("Working"));
    m_badgeText = QStringLiteral("Working");

    for (int i = 0; i < values.size(); ++i)
        m_entries.append({groups.isEmpty() ? QString() : groups.value(i), values.at(i)});
}

void TargetSelectionWidget::setMaxVisibleRows(int rows)
{
    m_maxVisibleRows = qMax(1, rows);
}

bool TargetSelectionWidget::isTitle(Q3ListBoxItem *item) const
{
    return dynamic_cast<ListBoxTitle *>(item) != nullptr;
}

bool TargetSelectionWidget::isChoiceRow(int index) const
{
    Q3ListBoxItem *item = m_listBox->item(index);
    return item && !isTitle(item);
}

void TargetSelectionWidget::setBadge(const QString &text, int look)
{
    // Leaves the field alone when nothing changed, as this runs on every refresh and navigation
    // key. A negative look means the plain status without a gradient.
    if (text == m_badgeText && look == m_badgeLook)
        return;
    m_badgeText = text;
    m_badgeLook = look;
    if (look >= 0)
        m_searchEdit->setStatus(text, AmbrelLinearGradient(look));
    else
        m_searchEdit->setStatus(text);
}

void TargetSelectionWidget::refreshMatches(const QString &selectText)
{
    // An empty pattern is contained in each value, so clearing the field brings the whole list
    // back. Case is ignored, and blanks around the typed text are dropped.
    const QString pattern = m_searchEdit->text().simplified().toLower();
    m_listBox->clear();
    m_groups.clear();
    // QMap keeps the groups sorted by name, the empty name first, so ungrouped values stand above
    // the first title. A group enters the map only with a matching value, so a title is always
    // followed by at least one value.
    for (const QPair<QString, QString> &entry : qAsConst(m_entries)) {
        if (entry.second.toLower().contains(pattern))
            m_groups[entry.first].append(entry.second);
    }
    for (auto group = m_groups.begin(); group != m_groups.end(); ++group) {
        std::sort(group->begin(), group->end());
        if (!group.key().isEmpty()) {
            auto *title = new ListBoxTitle(m_listBox, group.key());
            title->setSelectable(false);
        }
        for (const QString &value : qAsConst(*group))
            new ValueItem(m_listBox, value);
    }
    const int rows = int(m_listBox->count());
    if (rows > 0) {
        Q3ListBoxItem *found = selectText.isEmpty()
                                       ? nullptr
                                       : m_listBox->findItem(selectText, Qt::MatchContains);
        if (found)
            m_listBox->setCurrentItem(found);
        else if (isTitle(m_listBox->item(0)) && rows > 1)
            m_listBox->setCurrentItem(1);
    }
    if (!m_embedded) {
        // A popup fits its rows; a list on a page keeps the height of its most rows, so that
        // narrowing the search neither moves the page nor leaves a band below the list.
        if (rows > 0)
            m_rowHeight = m_listBox->itemHeight(rows - 1);
        // The height was measured on the last row, which is a value and not a title. Until a row
        // has been shown, the font's line spacing plus 2 stands in.
        const int rowHeight
                = m_rowHeight > 0 ? m_rowHeight : m_listBox->fontMetrics().lineSpacing() + 2;
        // With rows 18 high and a limit of 20, five matches give 90 when the height fits the rows
        // and 360 when it does not.
        const int height
                = rowHeight * (m_fitHeight ? qMin(rows, m_maxVisibleRows) : m_maxVisibleRows);
        m_listBox->setFixedHeight(height);
        const QMargins margins = layout()->contentsMargins();
        // Spacing is added once: the framed layout has two gaps of 0, the unframed one a single
        // gap of 2. Unframed, with a search box of 24 and a list of 90, the total is 1 + 1 + 24 +
        // 90 + 2 = 118.
        setFixedHeight((m_separator ? m_separator->sizeHint().height() : 0) + margins.top()
                       + margins.bottom() + m_searchBox->sizeHint().height() + height
                       + 2 * frameWidth() + layout()->spacing());
    }
    m_listBox->ensureCurrentVisible();
    // An empty list is hidden only when the widget fits its height to the rows and is not
    // embedded.
    m_listBox->setVisible(rows > 0 || m_embedded || !m_fitHeight);
    if (rows > 0)
        setBadge(QString(), -1);
    else
        setBadge(QStringLiteral("No match"), 3841);
}

void TargetSelectionWidget::textChanged()
{
    refreshMatches(QString());
}

void TargetSelectionWidget::moveCurrent(int index, int direction)
{
    const int rows = int(m_listBox->count());
    if (rows == 0)
        return;
    // Clamping lets callers pass one step beyond either end. With titles at rows 0 and 3 and
    // values at 1, 2 and 4, index 3 goes to 4 downwards and to 2 upwards, while index 0 upwards
    // runs off the list and leaves the current row alone.
    int row = qBound(0, index, rows - 1);
    if (isTitle(m_listBox->item(row))) {
        const int step = direction <= 0 ? -1 : 1;
        while (row >= 0 && row < rows && isTitle(m_listBox->item(row)))
            row += step;
        if (row < 0 || row >= rows)
            return;
    }
    m_listBox->setCurrentItem(row);
    m_listBox->ensureCurrentVisible();
}

void TargetSelectionWidget::choose(Q3ListBoxItem *item)
{
    if (!item || isTitle(item))
        return;
    // The text is copied before close(), so the item is not needed afterwards. m_selectedText is
    // set before the signal, so a receiver can already read it through selectedText().
    const QString value = item->text().simplified();
    if (m_popup)
        close();
    m_selectedText = value;
    if (m_popup)
        emit selected(value);
}

void TargetSelectionWidget::matchActivated(int index)
{
    choose(m_listBox->item(index));
}

void TargetSelectionWidget::itemClicked(Q3ListBoxItem *item)
{
    choose(item);
}

void TargetSelectionWidget::itemDoubleClicked(Q3ListBoxItem *item)
{
    if (!item || isTitle(item))
        return;
    const QString value = item->text().simplified();
    if (m_popup)
        close();
    m_selectedText = value;
    emit selected(value);
    emit doubleClicked(value);
}

void TargetSelectionWidget::returnPressed(Q3ListBoxItem *item)
{
    if (!item || isTitle(item))
        return;
    m_selectedText = item->text().simplified();
    emit returnPressed(m_selectedText);
}

void TargetSelectionWidget::syncItem(int index)
{
    Q_UNUSED(index)
}

void TargetSelectionWidget::listBoxOnItem(Q3ListBoxItem *item)
{
    if (item && !isTitle(item))
        m_listBox->setCurrentItem(item);
}

bool TargetSelectionWidget::close()
{
    // A widget inside a popup menu closes the menu with it.
    if (closeWithPopupMenu(this))
        return true;
    return AmbrelFrame::close();
}

bool TargetSelectionWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_searchEdit || m_embedded || event->type() != QEvent::KeyPress)
        return AmbrelFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const int rows = int(m_listBox->count());
    switch (key->key()) {
    case Qt::Key_Escape:
        close();
        return false;
    case Qt::Key_Tab:
        // Wraps round: with 5 rows, row 4 goes to 0, and with no current row (-1) it starts at 0.
        // Returning true keeps Tab from moving the focus.
        if (rows > 0)
            m_listBox->setCurrentItem((m_listBox->currentItem() + 1) % rows);
        return true;
    case Qt::Key_Backtab:
        if (rows > 0)
            m_listBox->setCurrentItem((m_listBox->currentItem() - 1 + rows) % rows);
        return true;
    // Home and End are not in this group, so they stay with the field and move its text cursor.
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The list's keys reach the widget, which moves or chooses.
        keyPressEvent(key);
        return true;
    default:
        return AmbrelFrame::eventFilter(watched, event);
    }
}

void TargetSelectionWidget::keyPressEvent(QKeyEvent *event)
{
    if (m_embedded) {
        event->accept();
        return;
    }
    const int rows = int(m_listBox->count());
    const int last = rows - 1;
    const int current = m_listBox->currentItem();
    const int visible = qMax(1, m_listBox->numItemsVisible());
    const bool searchFocused = m_searchEdit->hasFocus();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        setBadge(QString(), -1);
        if (event->key() == Qt::Key_Up) {
            moveCurrent(current - 1, 0);
        } else if (event->key() == Qt::Key_Down) {
            moveCurrent(current + 1, 1);
        } else if (event->key() == Qt::Key_Home) {
            if (!searchFocused)
                moveCurrent(0, 1);
        } else if (event->key() == Qt::Key_End) {
            if (!searchFocused)
                moveCurrent(last, 0);
        } else if (event->key() == Qt::Key_PageDown) {
            // Scrolls first and then moves by the same amount, so the current row keeps its place
            // on screen: with 50 rows, 10 visible, top 0 and current 3, the top becomes 10 and the
            // current row 13. In an empty list last is -1, and qMax holds the top at 0.
            m_listBox->setTopItem(qMax(0, qMin(m_listBox->topItem() + visible, last)));
            moveCurrent(qMin(current + visible, last), 1);
        } else {
            m_listBox->setTopItem(qMax(m_listBox->topItem() - visible, 0));
            moveCurrent(qMax(current - visible, 0), 0);
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Without a current row the index is -1 and there is no item, so Return chooses nothing
        // but is still accepted.
        Q3ListBoxItem *item = m_listBox->item(current);
        if (item && !isTitle(item)) {
            const QString value = item->text().simplified();
            if (m_popup)
                close();
            m_selectedText = value;
            if (m_popup)
                emit selected(value);
        }
        event->accept();
        return;
    }
    case Qt::Key_Alt:
        if (m_popup)
            close();
        event->accept();
        return;
    default:
        event->ignore();
        return;
    }
}
