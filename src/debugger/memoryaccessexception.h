#pragma once

#include <QString>
#include <QtGlobal>

// Memory that the back end cannot read or write: the address is the first one that failed.
class MemoryAccessException
{
public:
    MemoryAccessException(const QString &message, quint32 address)
        : m_message(message)
        , m_address(address)
    {}

    QString message() const { return m_message; }
    quint32 address() const { return m_address; }

private:
    QString m_message;
    quint32 m_address;
};
