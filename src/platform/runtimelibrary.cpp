/*
 * Tries the candidates in order and keeps the first handle that opens, in which symbol() then
 * looks names up.
 */
#include "platform/runtimelibrary.h"

#include <QFile>

#include <dlfcn.h>

namespace Platform {

RuntimeLibrary::RuntimeLibrary(const QStringList &candidates)
{
    QStringList errors;
    for (const QString &candidate : candidates) {
        // Local binding: nothing else resolves its symbols against the library.
        m_handle = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle)
            return;
        // dlerror() clears its text when read, so one call serves both the test and the message.
        const char *error = dlerror();
        errors << (error ? QString::fromLocal8Bit(error) : candidate);
    }
    m_errors = errors.join(QLatin1String("; "));
}

void *RuntimeLibrary::symbol(const char *name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace Platform
