/*
 * Lets MIME data be asked for by position or name; QMimeDataSource copies the format names from
 * QMimeData once, at construction, and fetches the data on demand.
 */
#include "compat/qmimesource.h"

#include <QMimeData>
#include <QStringList>

QMimeSource::~QMimeSource() = default;

bool QMimeSource::provides(const char *mimeType) const
{
    const QByteArray wanted(mimeType);
    for (int i = 0; const char *f = format(i); ++i) {
        if (qstricmp(f, wanted.constData()) == 0)
            return true;
    }
    return false;
}

QMimeDataSource::QMimeDataSource(const QMimeData *data) : m_data(data)
{
    if (!data)
        return;
    const QStringList formats = data->formats();
    // Kept in a member, so the pointers format() returns stay valid as long as this object.
    for (const QString &f : formats)
        m_formats.append(f.toLatin1());
}

const char *QMimeDataSource::format(int n) const
{
    return n >= 0 && n < m_formats.size() ? m_formats.at(n).constData() : nullptr;
}

QByteArray QMimeDataSource::encodedData(const char *mimeType) const
{
    return m_data ? m_data->data(QString::fromLatin1(mimeType)) : QByteArray();
}
