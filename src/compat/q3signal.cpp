/*
 * Forwards connection requests to QObject for the object's own signal, and fires that signal with
 * the stored value.
 */
#include "compat/q3signal.h"

Q3Signal::Q3Signal(QObject *parent, const char *name) : QObject(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

Q3Signal::~Q3Signal() = default;

bool Q3Signal::connect(const QObject *receiver, const char *member)
{
    // The QObject qualifier is needed because the two-argument connect hides the inherited one.
    return QObject::connect(this, SIGNAL(signal(QVariant)), receiver, member);
}

bool Q3Signal::disconnect(const QObject *receiver, const char *member)
{
    return QObject::disconnect(this, SIGNAL(signal(QVariant)), receiver, member);
}

void Q3Signal::activate()
{
    emit signal(m_value);
}
