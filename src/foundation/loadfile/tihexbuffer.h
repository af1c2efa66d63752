#pragma once

#include "foundation/loadfile/codebuffer.h"

// Writes TI-TXT: an "@" line wherever the data does not continue the previous line, data lines
// of blank-separated bytes, and a closing "q".
class TIHexBuffer : public CodeBuffer
{
public:
    using CodeBuffer::CodeBuffer;

protected:
    void writeLine(const uchar *bytes, int count) override;
    void writeEnd(quint32 startAddress) override;

private:
    quint32 m_lastLineEnd = 0xFFFFFFFFu;
};
