#pragma once

#include <QByteArray>
#include <QList>

class QMimeData;

// Something that offers data in one or more MIME formats: drag objects and clipboard or
// drop data read through an adapter.
class QMimeSource
{
public:
    virtual ~QMimeSource();

    // The n-th format offered, or null past the last.
    virtual const char *format(int n = 0) const = 0;
    virtual bool provides(const char *mimeType) const;
    virtual QByteArray encodedData(const char *mimeType) const = 0;
};

// Reads the data of a Qt drop, drag or clipboard as a QMimeSource.
class QMimeDataSource : public QMimeSource
{
public:
    explicit QMimeDataSource(const QMimeData *data);

    const char *format(int n = 0) const override;
    QByteArray encodedData(const char *mimeType) const override;
    const QMimeData *mimeData() const { return m_data; }

private:
    const QMimeData *m_data;
    QList<QByteArray> m_formats;
};
