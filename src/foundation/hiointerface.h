#pragma once

// A byte stream that reads and writes whole buffers; the socket link is one.
class HIOInterface
{
public:
    virtual ~HIOInterface() = default;

    // Reads exactly length bytes into buffer and returns length; throws HException on failure.
    virtual int read(void *buffer, int length) = 0;
    // Writes exactly length bytes and returns length; throws HException on failure.
    virtual int write(const void *data, int length) = 0;
};
