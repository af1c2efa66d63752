#pragma once

#include "foundation/hiointerface.h"

// A link to a peer that carries bytes: the common face of the framework's communication
// links. The two settings are the links' nominal read and write time-outs.
class HDataLink : public HIOInterface
{
public:
    HDataLink() = default;

    // Drops anything the link may hold for sending; a link without a buffer has nothing to do.
    virtual void flush() {}
    virtual void setTimeouts(int readTimeout, int writeTimeout)
    {
        m_readTimeoutSetting = readTimeout;
        m_writeTimeoutSetting = writeTimeout;
    }
    virtual void setTimeout(int timeout) { setTimeouts(timeout, timeout); }
    // Capabilities of links that model a line with control signals; plain links have none.
    virtual bool isPacketOriented() const { return false; }
    virtual bool hasInputPending() const { return false; }
    virtual bool sendBreak() { return false; }
    virtual bool reset() { return false; }
    virtual bool waitReadable(int seconds) = 0;
    virtual bool waitWritable(int seconds) = 0;

    int readTimeoutSetting() const { return m_readTimeoutSetting; }
    int writeTimeoutSetting() const { return m_writeTimeoutSetting; }

private:
    int m_readTimeoutSetting = 1000;
    int m_writeTimeoutSetting = 1000;
};
