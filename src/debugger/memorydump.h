#pragma once

#include <QtGlobal>

// The sink of DebuggerBackEnd::readMemory: told each element read, in address order.
class MemoryDump
{
public:
    virtual ~MemoryDump() = default;
    virtual void element(quint32 address, quint32 value, int elementSize) = 0;
};

// The sink for one element: keeps the first value delivered.
class EntryDumper : public MemoryDump
{
public:
    void element(quint32 address, quint32 value, int elementSize) override
    {
        Q_UNUSED(address)
        Q_UNUSED(elementSize)
        if (!m_delivered)
            m_value = value;
        m_delivered = true;
    }

    bool delivered() const { return m_delivered; }
    quint32 value() const { return m_value; }

private:
    bool m_delivered = false;
    quint32 m_value = 0;
};
