#pragma once

#include "compat/qmimesource.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>

class QMimeData;
class QWidget;

// Data offered for drag and drop (or the clipboard) in one or more MIME formats. drag()
// runs the drag with Qt's QDrag, carrying every format the object offers; the object
// deletes itself when the drag is over, as drag objects always did.
class Q3DragObject : public QObject, public QMimeSource
{
    Q_OBJECT

public:
    enum DragMode { DragDefault, DragCopy, DragMove, DragLink, DragCopyOrMove };

    explicit Q3DragObject(QWidget *dragSource = nullptr, const char *name = nullptr);
    ~Q3DragObject() override;

    // Runs the drag; true when the data was moved (the source should delete its copy).
    bool drag();
    bool dragMove();
    void dragCopy();
    void dragLink();

    virtual void setPixmap(const QPixmap &pixmap);
    virtual void setPixmap(const QPixmap &pixmap, const QPoint &hotSpot);
    QPixmap pixmap() const { return m_pixmap; }
    QPoint pixmapHotSpot() const { return m_hotSpot; }
    QWidget *source() const;

    // A new QMimeData holding every format this object offers.
    QMimeData *toMimeData() const;

protected:
    virtual bool drag(DragMode mode);

private:
    QPixmap m_pixmap;
    QPoint m_hotSpot;
};

// A drag object that holds one format's bytes as they are.
class Q3StoredDrag : public Q3DragObject
{
    Q_OBJECT

public:
    explicit Q3StoredDrag(const char *mimeType, QWidget *dragSource = nullptr,
                          const char *name = nullptr);
    ~Q3StoredDrag() override;

    virtual void setEncodedData(const QByteArray &data);
    const char *format(int n = 0) const override;
    QByteArray encodedData(const char *mimeType) const override;

private:
    QByteArray m_format;
    QByteArray m_data;
};
