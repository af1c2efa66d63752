/*
 * Lays out text in a QTextDocument and paints it at a given place. The constructor picks HTML or
 * plain text and settles a first width; setWidth or adjustSize can change the layout before it is
 * measured or drawn.
 */
#include "compat/q3simplerichtext.h"

#include "compat/qcolorgroup.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QtMath>

Q3SimpleRichText::Q3SimpleRichText(const QString &text, const QFont &font, const QString &context)
    : m_doc(std::make_unique<QTextDocument>())
    , m_context(context)
{
    m_doc->setDefaultFont(font);
    // QTextDocument has a margin by default, which would shift the text away from the point given
    // to draw and add to the measured size.
    m_doc->setDocumentMargin(0);
    if (Qt::mightBeRichText(text))
        m_doc->setHtml(text);
    else
        m_doc->setPlainText(text);
    m_doc->adjustSize();
}

Q3SimpleRichText::~Q3SimpleRichText() = default;

void Q3SimpleRichText::setWidth(int width)
{
    m_doc->setTextWidth(width);
}

void Q3SimpleRichText::setWidth(QPainter *, int width)
{
    setWidth(width);
}

int Q3SimpleRichText::width() const
{
    // Rounds up so that a fractional width is not cut off: 120.2 gives 121.
    return qCeil(m_doc->textWidth());
}

int Q3SimpleRichText::widthUsed() const
{
    return qCeil(m_doc->idealWidth());
}

int Q3SimpleRichText::height() const
{
    return qCeil(m_doc->size().height());
}

void Q3SimpleRichText::adjustSize()
{
    m_doc->adjustSize();
}

void Q3SimpleRichText::setDefaultFont(const QFont &font)
{
    m_doc->setDefaultFont(font);
}

void Q3SimpleRichText::draw(QPainter *p,
                            int x,
                            int y,
                            const QRect &clipRect,
                            const QColorGroup &cg,
                            const QBrush *paper) const
{
    p->save();
    p->translate(x, y);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = cg;
    ctx.palette.setColor(QPalette::Text, cg.text());
    if (clipRect.isValid()) {
        // The painter's origin is now the text's top-left, so the clip moves the other way: with x
        // = 10 and y = 40, a clip at (30, 50) becomes (20, 10).
        ctx.clip = QRectF(clipRect.translated(-x, -y));
        p->setClipRect(ctx.clip, Qt::IntersectClip);
    }
    if (paper) {
        // Without a valid clip the paper covers the whole document.
        const QRectF area = ctx.clip.isValid() ? ctx.clip : QRectF(QPointF(), m_doc->size());
        p->fillRect(area, *paper);
    }
    m_doc->documentLayout()->draw(p, ctx);
    p->restore();
}

bool Q3SimpleRichText::inText(const QPoint &pos) const
{
    // The position is relative to the text's top-left, so callers subtract the x and y they gave
    // to draw.
    return m_doc->documentLayout()->hitTest(pos, Qt::ExactHit) >= 0;
}

QString Q3SimpleRichText::anchorAt(const QPoint &pos) const
{
    return m_doc->documentLayout()->anchorAt(pos);
}
