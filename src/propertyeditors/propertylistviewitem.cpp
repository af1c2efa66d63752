#include "propertyeditors/propertylistviewitem.h"

#include "compat/qcolorgroup.h"
#include "foundation/service.h"
#include "foundation/textutils.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"
#include "properties/propertytrace.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/projectvalueservices.h"
#include "propertyeditors/propertyeditorsmainwindow.h"
#include "propertyeditors/propertylistview.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/ambrellistview.h"
#include "widgets/imagecatalogue.h"
#include "widgets/listitempainter.h"
#include "widgets/textformatting.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

#include <memory>

namespace {

// The lookup of a project value with the place of every text it found, in lookup order.
bool lookUpSources(const PropertyValue *value,
                   ProjectValueServices::ProjectValueInfo *info,
                   PropertySourceList *sources)
{
    if (!ProjectValueServices::projectValueInfo(value, info))
        return false;
    ProjectSystem *system = ProjectSystem::instance();
    if (!system)
        return false;
    system->propertyValue(info->element, value->propertyClass(), info->configuration, sources);
    return true;
}

bool isOwnPlace(const PropertySource &source, const ProjectValueServices::ProjectValueInfo &info)
{
    return source.element == info.element && source.configuration == info.configuration;
}

QString kindWord(const ProjectElement *element)
{
    switch (element->kind()) {
    case ProjectElement::Solution:
        return QStringLiteral("solution ");
    case ProjectElement::Project:
        return QStringLiteral("project ");
    case ProjectElement::Folder:
        return QStringLiteral("folder ");
    default:
        return QString();
    }
}

bool hasCustomEditor(const PropertyClass *propertyClass)
{
    return Service<PropertyEditorsMainWindow>::get().hasCustomPropertyEditor(propertyClass);
}

} // namespace

bool isPropertyValueSetAnywhere(const PropertyValue *value)
{
    ProjectValueServices::ProjectValueInfo info;
    PropertySourceList sources;
    if (!lookUpSources(value, &info, &sources))
        return true;
    return sources.size() >= 2 || (sources.size() == 1 && sources.first().element);
}

PropertyListViewItem::PropertyListViewItem(Q3ListViewItem *parent,
                                           Q3ListViewItem *after,
                                           PropertyValue *value,
                                           bool showBadges)
    : AdornedListViewItem(parent, after)
    , m_value(value)
    , m_showBadges(showBadges)
{
    widthChanged(-1);
}

PropertyListViewItem::~PropertyListViewItem()
{
    m_value = nullptr;
}

QString PropertyListViewItem::displayText() const
{
    if (!m_value || !m_value->propertyClass())
        return QString();
    const PropertyClass *c = m_value->propertyClass();
    const int type = c->type();
    const QString raw = m_value->value();
    QString text;
    switch (type) {
    case PropertyClass::Font:
    case PropertyClass::FixedFont: {
        const QFont font = m_value->toFont(QFont());
        text = QStringLiteral("%1, %2pt").arg(font.family()).arg(font.pointSize());
        const bool bold = font.weight() > 50;
        if (bold && font.italic())
            text += QStringLiteral(", Bold Italic");
        else if (bold)
            text += QStringLiteral(", Bold");
        else if (font.italic())
            text += QStringLiteral(", Italic");
        break;
    }
    case PropertyClass::String:
        text = raw;
        text.remove(QLatin1Char('\n'));
        break;
    case PropertyClass::Integer:
    case PropertyClass::RangedInteger: {
        // The kit groups only magnitudes; the sign goes in front of the groups.
        const qint64 number = m_value->toInt();
        text = number < 0 ? QLatin1Char('-') + formatThousands(-number, false)
                          : formatThousands(number, false);
    } break;
    default:
        text = raw;
        break;
    }
    if (!c->suffix().isEmpty())
        text += QLatin1Char(' ') + c->suffix();
    if ((type == PropertyClass::Integer || type == PropertyClass::HexInteger
         || type == PropertyClass::RangedInteger)
        && m_value->toInt() == 0 && !c->specialValueText().isEmpty())
        text = c->specialValueText();
    return text;
}

QString PropertyListViewItem::inheritanceText() const
{
    ProjectValueServices::ProjectValueInfo info;
    PropertySourceList sources;
    if (!lookUpSources(m_value, &info, &sources))
        return QString();
    QString text;
    for (const PropertySource &source : sources) {
        if (!source.element || isOwnPlace(source, info))
            continue;
        // The texts come from solution files: escaped, they can only ever show as text.
        text += QLatin1Char('"') + escapeHtml(source.value) + QStringLiteral("\" from ")
                + kindWord(source.element) + QStringLiteral("in ")
                + escapeHtml(source.configuration) + QStringLiteral(" configuration<br/>");
    }
    return text;
}

QString PropertyListViewItem::text(int column) const
{
    if (column == 0)
        return m_value && m_value->propertyClass() ? m_value->propertyClass()->shortText()
                                                   : QString();
    return AdornedListViewItem::text(column);
}

void PropertyListViewItem::setText(int column, const QString &text)
{
    if (column == 0) {
        propertyWarning(
                QStringLiteral("Can't set text of column 0 in PropertyListViewItem::setText()"));
        return;
    }
    AdornedListViewItem::setText(column, text);
}

int PropertyListViewItem::width(const QFontMetrics &fm, const Q3ListView *lv, int column) const
{
    int w = AdornedListViewItem::width(fm, lv, column);
    if (column == 0 && Q3ListViewItem::parent())
        w += 20;
    return w;
}

int PropertyListViewItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    if (column == 1) {
        auto *otherRow = other && other->rtti() == Rtti ? static_cast<PropertyListViewItem *>(other)
                                                        : nullptr;
        if (otherRow) {
            const bool mine = ProjectValueServices::isProjectValue(m_value);
            const bool theirs = ProjectValueServices::isProjectValue(otherRow->m_value);
            if (mine != theirs)
                return mine ? 1 : -1;
            if (mine) {
                const bool mineSet = isPropertyValueSetAnywhere(m_value);
                const bool theirsSet = isPropertyValueSetAnywhere(otherRow->m_value);
                if (mineSet != theirsSet)
                    return mineSet ? -1 : 1;
            }
        }
        column = 0;
    }
    return AdornedListViewItem::compare(other, column, ascending);
}

void PropertyListViewItem::setup()
{
    // The row height follows the font, not the kit's styled heights; but never so tight that
    // the grid line along its bottom covers the descenders and underscores of the text.
    Q3ListViewItem::setup();
    if (Q3ListView *view = listView()) {
        const int needed = QFontMetrics(view->font()).height() + 2;
        if (height() < needed)
            setHeight(needed);
    }
}

int PropertyListViewItem::rtti() const
{
    return Rtti;
}

QString PropertyListViewItem::badgeText(int column, int index) const
{
    if (column != 1 || index != 0 || !m_showBadges)
        return QString();
    ProjectValueServices::ProjectValueInfo info;
    PropertySourceList sources;
    if (!lookUpSources(m_value, &info, &sources))
        return QString();
    QString badge;
    for (const PropertySource &source : sources) {
        if (!source.element)
            continue;
        if (isOwnPlace(source, info)) {
            badge = QStringLiteral("modified");
            continue;
        }
        badge = badge.isEmpty() ? QStringLiteral("inherits") : badge + QStringLiteral(";inherits");
        break;
    }
    return badge;
}

void PropertyListViewItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    Q_UNUSED(alignment)
    positionAdornments();
    Q3ListView *view = listView();
    const int h = height();
    const int margin = (column == 0 && Q3ListViewItem::parent()) ? 15 : 4;
    const QRect cell(0, 0, width, h);
    if (view && view->currentItem() == this)
        paintSelection(this, p, cg, cell);
    else
        p->fillRect(cell, cg.base());

    const QFont font = itemFont(view, column, bold, underline, monospace);
    p->setFont(font);
    const QPixmap *picture = pixmap(column);
    if (!picture && column == 0)
        picture = greyDotPixmap();
    int x = margin;
    if (picture && !picture->isNull()) {
        p->drawPixmap(margin, (h - picture->height()) / 2, *picture);
        x = margin + picture->width() + 4;
    }
    // The text is centred above the grid line, which takes the cell's last pixel row.
    const QRect textRect(x, 0, qMax(0, width - x), qMax(0, h - 1));
    const bool readOnly = m_value && m_value->isReadOnly();

    if (column == 0) {
        p->setPen(cg.text());
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text(0));
    } else if (column == 1 && m_value && m_value->propertyClass()) {
        QString shown;
        if (m_value->value().isEmpty()
            && m_value->propertyClass()->type() != PropertyClass::StringList) {
            QFont italic = font;
            italic.setItalic(true);
            p->setFont(italic);
            // An editable "None" keeps whatever pen the painter has.
            if (readOnly)
                p->setPen(cg.mid());
            shown = QStringLiteral("None");
        } else {
            p->setPen(readOnly ? cg.mid() : paletteSwitch ? cg.text() : QColor(Qt::black));
            shown = displayText();
        }
        QRect bounds;
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown, &bounds);
        const QString badge = badgeText(1, 0);
        if (!badge.isEmpty()) {
            QFont badgeFont = view ? view->font() : font;
            badgeFont.setPointSizeF(badgeFont.pointSizeF() * 0.9);
            const bool focus = view && view->hasFocus();
            const bool selected = view && view->currentItem() == this;
            const bool hover = isHyperlinkItem(this);
            int left = (shown.isEmpty() ? x : bounds.right() + 1) + 8;
            // The edit button stands over the right end of the current row's value; a badge
            // goes left of it whole or not at all, never half hidden under it.
            int right = width;
            if (button && button->isVisible())
                right = width - button->width() - 4;
            const QFontMetricsF badgeMetrics(badgeFont);
            // A value set here and inherited too ("modified;inherits") shows one badge per
            // word, side by side, rather than the joined text.
            for (const QString &word : badge.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                if (left + badgeMetrics.horizontalAdvance(word) + 2 * 5 > right)
                    break;
                const QRect drawn = paintBadge(badgeGradient(focus, selected, hover),
                                               p,
                                               word,
                                               badgeFont,
                                               QRect(left, 0, qMax(0, width - left), h - 1),
                                               Qt::AlignLeft | Qt::AlignVCenter,
                                               5,
                                               0,
                                               7,
                                               -1.0,
                                               0);
                left = drawn.right() + 1 + 4;
            }
        }
    } else {
        p->setPen(cg.text());
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text(column));
    }

    p->setPen(paletteSwitch ? cg.mid() : QColor(0xE0E0E0));
    p->drawLine(-99, h - 1, width, h - 1);
    if (column > 0)
        p->drawLine(0, 0, 0, h - 1);
}

void PropertyListViewItem::showAdornments()
{
    if (!m_value || !m_value->propertyClass() || m_value->isReadOnly())
        return;
    const PropertyClass *c = m_value->propertyClass();
    if (hasCustomEditor(c)) {
        createEllipsisButton();
    } else {
        switch (c->type()) {
        case PropertyClass::Boolean:
        case PropertyClass::Enumeration:
            if (c->displayTexts().isEmpty())
                createDropDownButton();
            else
                createEllipsisButton();
            break;
        case PropertyClass::HexInteger:
        case PropertyClass::String:
        case PropertyClass::Location:
        case PropertyClass::LocationAlt:
        case PropertyClass::LocationSecondMode:
        case PropertyClass::LocationThirdMode:
            createEllipsisButtonAndLineEdit();
            // Filling the editor must not store anything.
            editor->blockSignals(true);
            editor->setText(m_value->value());
            editor->blockSignals(false);
            break;
        default:
            createEllipsisButton();
            break;
        }
    }
    positionAdornments();
}

void PropertyListViewItem::editProperty()
{
    if (!m_value || !m_value->propertyClass())
        return;
    const PropertyClass *c = m_value->propertyClass();
    const int type = c->type();
    if (hasCustomEditor(c) || (type != PropertyClass::Boolean && type != PropertyClass::Enumeration)
        || !c->displayTexts().isEmpty()) {
        editPropertyUsingDialog();
        return;
    }
    if (suppressButtonPress) {
        // This press closed the open list: it must not open it again.
        suppressButtonPress = false;
        return;
    }
    if (listPopup) {
        closeListBox();
        return;
    }
    const QStringList entries = m_value->enumerations();
    if (!entries.isEmpty())
        createListBox(entries, m_value->toInt());
}

void PropertyListViewItem::editPropertyUsingDialog()
{
    if (!m_value)
        return;
    PropertyValue *copy = m_value->clone();
    std::unique_ptr<PropertyValue> ownedCopy(copy && copy != m_value ? copy : nullptr);
    PropertyValue *target = copy ? copy : m_value;
    // The dialog runs an event loop: the row may be gone when it returns.
    QPointer<QObject> alive(this);
    QString result;
    bool accepted = false;
    target->runEditor(result, accepted);
    if (!alive || !accepted)
        return;
    target->setValue(result);
    valueChanged();
    if (!alive)
        return;
    if (editor) {
        editor->blockSignals(true);
        editor->setText(target->value());
        editor->blockSignals(false);
    }
}

void PropertyListViewItem::setValue()
{
    if (!listPopup)
        return;
    const QString text = listPopup->currentText();
    QPointer<QObject> alive(this);
    setValue(text);
    if (alive)
        closeListBox();
}

void PropertyListViewItem::setValue(const QString &text)
{
    setValue(m_value, text);
}

void PropertyListViewItem::setValue(PropertyValue *value, const QString &text)
{
    if (!value)
        return;
    value->setValue(text);
    valueChanged();
}

void PropertyListViewItem::valueChanged()
{
    repaint();
    if (auto *view = dynamic_cast<PropertyListView *>(listView()))
        view->propertyValueChanged(m_value);
}

PropertyEditorDelegate::PropertyEditorDelegate(PropertyValue *value, QObject *parent)
    : QObject(parent)
    , m_value(value)
{}

void PropertyEditorDelegate::editProperty()
{
    if (!m_value)
        return;
    QString result;
    bool accepted = false;
    m_value->runEditor(result, accepted);
    if (accepted)
        m_value->setValue(result);
}
