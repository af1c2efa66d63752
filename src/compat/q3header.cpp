/*
 * Paints a row of sections and turns mouse input into resizing and click signals. An index into
 * m_sections is both the logical and the visual place of a section. Positions count from the start
 * of the first section, and the widget's x is the position less m_offset, so the mouse code adds
 * m_offset before it calls sectionAt(). A left press sets either m_resizing or m_pressed, and the
 * move and release handlers act on that state. Size changes to existing sections go through
 * resizeSection(), which emits sizeChange.
 */
#include "compat/q3header.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

// Pixels on either side of a section edge that grab it for resizing.
static const int HandleGrip = 4;

Q3Header::Q3Header(QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Without tracking, move events arrive only while a button is down, and the cursor could not
    // change over a section edge.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

Q3Header::Q3Header(int n, QWidget *parent, const char *name)
    : Q3Header(parent, name)
{
    for (int i = 0; i < n; ++i)
        addLabel(QString());
}

Q3Header::~Q3Header() = default;

int Q3Header::addLabel(const QString &label, int size)
{
    return addLabel(QIcon(), label, size);
}

int Q3Header::addLabel(const QIcon &icon, const QString &label, int size)
{
    Section s;
    s.label = label;
    s.icon = icon;
    // A negative size means fit the label; an explicit 0 is kept and leaves the section invisible.
    s.size = size < 0 ? labelWidth(s) : size;
    m_sections.append(s);
    update();
    // The size hint is the sum of the sections, so the parent layout has to ask for it again.
    updateGeometry();
    return m_sections.size() - 1;
}

void Q3Header::removeLabel(int section)
{
    if (section < 0 || section >= m_sections.size())
        return;
    m_sections.remove(section);
    if (m_sortSection == section)
        m_sortSection = -1;
    update();
}

void Q3Header::setLabel(int section, const QString &label, int size)
{
    // The current icon is passed back in so that only the text changes.
    setLabel(section, iconSet(section), label, size);
}

void Q3Header::setLabel(int section, const QIcon &icon, const QString &label, int size)
{
    if (section < 0 || section >= m_sections.size())
        return;
    m_sections[section].label = label;
    m_sections[section].icon = icon;
    // Here a negative size leaves the width as it is, unlike in addLabel(), where it fits the
    // label.
    if (size >= 0)
        resizeSection(section, size);
    update();
}

QString Q3Header::label(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections[section].label : QString();
}

QIcon Q3Header::iconSet(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections[section].icon : QIcon();
}

void Q3Header::resizeSection(int section, int size)
{
    if (section < 0 || section >= m_sections.size())
        return;
    size = qMax(0, size);
    const int old = m_sections[section].size;
    // An unchanged width emits nothing, so a slot that sets the same size again does not start a
    // signal loop.
    if (old == size)
        return;
    m_sections[section].size = size;
    update();
    emit sizeChange(section, old, size);
}

int Q3Header::sectionSize(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections[section].size : 0;
}

int Q3Header::sectionPos(int section) const
{
    int pos = 0;
    // A section past the end gives the total width, which headerWidth() relies on.
    for (int i = 0; i < section && i < m_sections.size(); ++i)
        pos += m_sections[i].size;
    return pos;
}

int Q3Header::sectionAt(int pos) const
{
    if (pos < 0)
        return -1;
    int x = 0;
    for (int i = 0; i < m_sections.size(); ++i) {
        x += m_sections[i].size;
        // A section's right edge belongs to the next one: with sizes 50 and 30, position 49 is
        // section 0, 50 is section 1 and 80 is -1. Sections of zero width are never hit.
        if (pos < x)
            return i;
    }
    return -1;
}

QRect Q3Header::sectionRect(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return QRect();
    // The result is in widget coordinates, so it shifts left as the offset grows.
    return QRect(sectionPos(section) - m_offset, 0, m_sections[section].size, height());
}

int Q3Header::headerWidth() const
{
    return sectionPos(m_sections.size());
}

int Q3Header::mapToLogical(int index) const
{
    // Index and section are the same number here; the mapping only turns values out of range into
    // -1.
    return index >= 0 && index < m_sections.size() ? index : -1;
}

int Q3Header::mapToIndex(int section) const
{
    return section >= 0 && section < m_sections.size() ? section : -1;
}

void Q3Header::setOffset(int pos)
{
    if (pos == m_offset)
        return;
    m_offset = pos;
    update();
}

void Q3Header::setResizeEnabled(bool enable, int section)
{
    for (int i = 0; i < m_sections.size(); ++i) {
        // A negative section applies the setting to every section.
        if (section < 0 || section == i)
            m_sections[i].resizable = enable;
    }
}

bool Q3Header::isResizeEnabled(int section) const
{
    // With no valid section given, the first section answers for the header; an empty header gives
    // false.
    if (section < 0 || section >= m_sections.size())
        return !m_sections.isEmpty() && m_sections.first().resizable;
    return m_sections[section].resizable;
}

void Q3Header::setClickEnabled(bool enable, int section)
{
    for (int i = 0; i < m_sections.size(); ++i) {
        if (section < 0 || section == i)
            m_sections[i].clickable = enable;
    }
}

bool Q3Header::isClickEnabled(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return !m_sections.isEmpty() && m_sections.first().clickable;
    return m_sections[section].clickable;
}

void Q3Header::setStretchEnabled(bool enable, int section)
{
    // The setting for all sections is a separate flag, so turning it off brings the individual
    // stretch flags back into effect.
    if (section < 0) {
        m_stretchAll = enable;
        return;
    }
    if (section < m_sections.size())
        m_sections[section].stretch = enable;
}

bool Q3Header::isStretchEnabled(int section) const
{
    if (m_stretchAll)
        return true;
    return section >= 0 && section < m_sections.size() && m_sections[section].stretch;
}

void Q3Header::setSortIndicator(int section, Qt::SortOrder order)
{
    m_sortSection = section;
    m_sortOrder = order;
    update();
}

void Q3Header::adjustHeaderSize()
{
    QVector<int> stretchable;
    for (int i = 0; i < m_sections.size(); ++i) {
        if (isStretchEnabled(i))
            stretchable.append(i);
    }
    if (stretchable.isEmpty())
        return;
    int diff = width() - headerWidth();
    if (diff == 0)
        return;
    // Integer division leaves a remainder, which the last section takes: 10 spare pixels over
    // three sections are added as 3, 3 and 4. When the header is too narrow the shares are
    // negative, and a section stops at zero.
    const int share = diff / stretchable.size();
    for (int k = 0; k < stretchable.size(); ++k) {
        const int i = stretchable[k];
        const int add = k == stretchable.size() - 1 ? diff : share;
        diff -= add;
        resizeSection(i, qMax(0, m_sections[i].size + add));
    }
}

QSize Q3Header::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(headerWidth(), fm.height() + 6);
}

int Q3Header::handleAt(int x) const
{
    int edge = -m_offset;
    for (int i = 0; i < m_sections.size(); ++i) {
        edge += m_sections[i].size;
        // With a right edge at 50, x from 46 to 54 grabs it. Where several edges lie within reach
        // the lowest resizable section wins.
        if (qAbs(x - edge) <= HandleGrip && m_sections[i].resizable)
            return i;
    }
    return -1;
}

int Q3Header::labelWidth(const Section &s) const
{
    // An empty label is 12 pixels wide from padding alone; an icon adds its own width and a gap of
    // 4.
    int w = fontMetrics().horizontalAdvance(s.label) + 12;
    if (!s.icon.isNull())
        w += style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 4;
    return w;
}

void Q3Header::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    int x = -m_offset;
    for (int i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections[i];
        const QRect r(x, 0, s.size, height());
        x += s.size;
        // x has already moved on, so skipping a section that is empty or scrolled out of view does
        // not shift those after it.
        if (s.size <= 0 || r.right() < 0 || r.left() > width())
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.section = i;
        opt.text = s.label;
        opt.icon = s.icon;
        opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        // The header is always horizontal; styles place the label and the sort arrow by it
        // (without it a sorted section loses its label).
        opt.orientation = Qt::Horizontal;
        opt.state |= QStyle::State_Horizontal;
        opt.position = m_sections.size() == 1       ? QStyleOptionHeader::OnlyOneSection
                       : i == 0                     ? QStyleOptionHeader::Beginning
                       : i == m_sections.size() - 1 ? QStyleOptionHeader::End
                                                    : QStyleOptionHeader::Middle;
        if (i == m_pressed)
            opt.state |= QStyle::State_Sunken;
        // Ascending order maps to SortDown, as in QHeaderView.
        if (i == m_sortSection)
            opt.sortIndicator = m_sortOrder == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                  : QStyleOptionHeader::SortUp;
        style()->drawControl(QStyle::CE_Header, &opt, &p, this);
    }
    // The space to the right of the last section still needs painting in the header's style.
    if (x < width()) {
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = QRect(x, 0, width() - x, height());
        opt.section = -1;
        style()->drawControl(QStyle::CE_HeaderEmptyArea, &opt, &p, this);
    }
}

void Q3Header::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_resizing = handleAt(e->pos().x());
    // Edges are tested before sections, so a press within the grip starts a resize and never
    // presses the section below it.
    if (m_resizing >= 0) {
        m_resizeStartX = e->pos().x();
        m_resizeStartSize = m_sections[m_resizing].size;
        return;
    }
    m_pressed = sectionAt(e->pos().x() + m_offset);
    if (m_pressed >= 0) {
        update();
        emit pressed(m_pressed);
    }
}

void Q3Header::mouseMoveEvent(QMouseEvent *e)
{
    if (m_resizing >= 0) {
        // The width is worked out from the press, not from the previous move, so clamping at zero
        // adds up no error. A press at x 100 on a section 60 wide gives 90 at x 130, and 0 at x
        // 30.
        resizeSection(m_resizing, m_resizeStartSize + e->pos().x() - m_resizeStartX);
        return;
    }
    setCursor(handleAt(e->pos().x()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void Q3Header::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_resizing >= 0) {
        // The end of a resize emits neither released nor clicked.
        m_resizing = -1;
        return;
    }
    const int pressedSection = m_pressed;
    // The state is reset before any signal goes out, so slots and the coming repaint find no
    // section pressed.
    m_pressed = -1;
    if (pressedSection < 0)
        return;
    update();
    emit released(pressedSection);
    // A click needs the release over the section that was pressed. sectionAt() runs after
    // released() was emitted, so a match also proves that the index is still valid if a slot
    // removed sections.
    if (sectionAt(e->pos().x() + m_offset) == pressedSection
        && m_sections[pressedSection].clickable) {
        emit clicked(pressedSection);
        emit sectionClicked(mapToIndex(pressedSection));
    }
}

void Q3Header::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt sends this event in place of the second press, so m_pressed stays -1 and the release that
    // follows emits nothing.
    const int handle = handleAt(e->pos().x());
    if (handle >= 0)
        emit sectionHandleDoubleClicked(handle);
}
