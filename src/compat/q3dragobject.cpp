/*
 * Runs Qt 3 style drags on top of QDrag. The public drag calls all end in drag(DragMode), which
 * has toMimeData() copy out the bytes that format() and encodedData() supply, hands them to a
 * QDrag and waits in exec() until the drag is over. Q3StoredDrag answers those two methods from
 * one stored format, so its bytes must be set before the drag starts. The object has to live on
 * the heap, because a finished drag schedules its deletion.
 */
#include "compat/q3dragobject.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

Q3DragObject::Q3DragObject(QWidget *dragSource, const char *name) : QObject(dragSource)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

Q3DragObject::~Q3DragObject() = default;

bool Q3DragObject::drag()
{
    return drag(DragDefault);
}

bool Q3DragObject::dragMove()
{
    return drag(DragMove);
}

void Q3DragObject::dragCopy()
{
    drag(DragCopy);
}

void Q3DragObject::dragLink()
{
    drag(DragLink);
}

void Q3DragObject::setPixmap(const QPixmap &pixmap)
{
    setPixmap(pixmap, QPoint(pixmap.width() / 2, pixmap.height() / 2));
}

void Q3DragObject::setPixmap(const QPixmap &pixmap, const QPoint &hotSpot)
{
    m_pixmap = pixmap;
    m_hotSpot = hotSpot;
}

QWidget *Q3DragObject::source() const
{
    // The QObject parent doubles as the drag source, so this is null when there is no parent.
    return qobject_cast<QWidget *>(parent());
}

QMimeData *Q3DragObject::toMimeData() const
{
    auto *data = new QMimeData;
    // Formats are numbered from 0 without gaps: the first null from format() ends the loop.
    for (int i = 0; const char *f = format(i); ++i)
        data->setData(QString::fromLatin1(f), encodedData(f));
    return data;
}

bool Q3DragObject::drag(DragMode mode)
{
    // QDrag needs a source object, so a drag without a source widget uses this object.
    QObject *owner = source() ? static_cast<QObject *>(source()) : this;
    auto *qdrag = new QDrag(owner);
    // The QDrag takes ownership of the MIME data, so nothing here deletes it.
    qdrag->setMimeData(toMimeData());
    if (!m_pixmap.isNull()) {
        qdrag->setPixmap(m_pixmap);
        qdrag->setHotSpot(m_hotSpot);
    }
    Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    Qt::DropAction preferred = Qt::MoveAction;
    switch (mode) {
    case DragCopy:
        actions = preferred = Qt::CopyAction;
        break;
    case DragMove:
        actions = preferred = Qt::MoveAction;
        break;
    case DragLink:
        actions = preferred = Qt::LinkAction;
        break;
    case DragDefault:
    case DragCopyOrMove:
        break;
    }
    const Qt::DropAction result = qdrag->exec(actions, preferred);
    // Whoever started the drag no longer owns the object once it has run.
    deleteLater();
    // A copy, a link and a cancelled drag all give false.
    return result == Qt::MoveAction;
}

Q3StoredDrag::Q3StoredDrag(const char *mimeType, QWidget *dragSource, const char *name)
    : Q3DragObject(dragSource, name), m_format(mimeType)
{
}

Q3StoredDrag::~Q3StoredDrag() = default;

void Q3StoredDrag::setEncodedData(const QByteArray &data)
{
    m_data = data;
}

const char *Q3StoredDrag::format(int n) const
{
    return n == 0 ? m_format.constData() : nullptr;
}

QByteArray Q3StoredDrag::encodedData(const char *mimeType) const
{
    // MIME types match without regard to case, so "TEXT/PLAIN" finds "text/plain"; another type
    // gives an empty array.
    return qstricmp(mimeType, m_format.constData()) == 0 ? m_data : QByteArray();
}
