/*
 * Draws a list row as a logo on a plain background, with a separating line above it unless it is
 * the first visible group. The constructor fetches the picture from a cache shared by group name,
 * and both the height and the painting are derived from that picture's size. The offsets in
 * setupHeight and paintCell belong together and must change together.
 */
#include "widgets/companylogolistviewitem.h"

#include "compat/q3listview.h"
#include "compat/qcolorgroup.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/embeddedimages.h"
#include "widgets/listitempainter.h"
#include "widgets/textformatting.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Every logo row of the process shares one picture per group name.
QHash<QString, QPixmap *> &sharedLogos()
{
    // Never destroyed: the pictures live as long as the process, as the kit's own do.
    static auto &logos = *new QHash<QString, QPixmap *>;
    return logos;
}

// Looks in the cache first, then tries the embedded PNG, then draws the name as a picture. The
// cache keeps ownership, so callers must not delete the result. The key is the name alone, so the
// font matters only when a name is first asked for.
QPixmap *logoFor(const QString &name, const QFont &font)
{
    QHash<QString, QPixmap *> &logos = sharedLogos();
    const auto known = logos.constFind(name);
    if (known != logos.constEnd())
        return known.value();
    auto *logo = new QPixmap;
    int length = 0;
    if (const unsigned char *bytes = companyLogo(name, &length))
        logo->loadFromData(bytes, uint(length), "PNG");
    // Still null when there are no bytes for the name or they could not be decoded.
    if (logo->isNull())
        *logo = renderTextPixmap(AmbrelLinearGradient(3875), name, font, 20, 15, 7);
    logos.insert(name, logo);
    return logo;
}

} // namespace

CompanyLogoListViewItem::CompanyLogoListViewItem(Q3ListView *view,
                                                 Q3ListViewItem *after,
                                                 const QString &groupName)
    : AmbrelListViewItem(view, after)
{
    setText(0, groupName);
    m_logo = logoFor(groupName, view->font());
}

const QPixmap *CompanyLogoListViewItem::pixmap(int column) const
{
    return column == 0 ? m_logo : nullptr;
}

void CompanyLogoListViewItem::setOpen(bool open)
{
    // A request to close is dropped, which keeps an open group open.
    if (open)
        AmbrelListViewItem::setOpen(true);
}

void CompanyLogoListViewItem::setupHeight()
{
    // A logo 40 pixels high gives 90 for the first group, with 30 above and 20 below it; other
    // groups get 120, where the extra 30 lies above the line.
    setHeight(m_logo->height() + 50 + (m_firstVisible ? 0 : 30));
}

void CompanyLogoListViewItem::setFirstVisible(bool first)
{
    m_firstVisible = first;
    setupHeight();
}

int CompanyLogoListViewItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    // Keys are compared only between two logo rows; with any other row, or with equal keys, the
    // base class decides.
    if (const auto *group = dynamic_cast<const CompanyLogoListViewItem *>(other)) {
        if (sortKey != group->sortKey)
            return sortKey < group->sortKey ? -1 : 1;
    }
    return AmbrelListViewItem::compare(other, column, ascending);
}

void CompanyLogoListViewItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    Q_UNUSED(alignment)
    const int rowHeight = height();
    p->fillRect(0, 0, width, rowHeight, cg.base());
    if (!m_firstVisible) {
        p->setPen(paletteSwitch ? cg.mid() : QColor(0xE0E0E0));
        p->drawLine(0, 30, width, 30);
    }
    // The background and line are painted in every column, so the line crosses the whole row; only
    // column 0 has the logo.
    if (column != 0)
        return;
    // Measured from the bottom, so the extra height of later groups goes above the logo: a
    // 40-pixel logo starts at y 30 in the first group and y 60 in others.
    const QPoint topLeft(20, rowHeight - 20 - m_logo->height());
    if (paletteSwitch) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        // The white plate reaches 10 pixels past the logo on each side, so a 100 by 40 logo gets a
        // 120 by 60 plate.
        rounded.addRoundedRect(QRectF(topLeft.x() - 10,
                                      topLeft.y() - 10,
                                      m_logo->width() + 20,
                                      m_logo->height() + 20),
                               10,
                               10);
        p->fillPath(rounded, Qt::white);
        p->restore();
    }
    p->drawPixmap(topLeft, *m_logo);
}
