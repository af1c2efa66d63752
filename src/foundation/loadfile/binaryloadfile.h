#pragma once

#include "foundation/loadfile/loadfileinterface.h"

// A raw binary image, placed at a base address that the caller chooses.
class BinaryLoadFile : public StandardLoadFile
{
public:
    // Reads the whole file; throws "cannot open " or "cannot read " with the name.
    explicit BinaryLoadFile(const QByteArray &fileName);
    ~BinaryLoadFile() override;

    bool hasAddresses() const override;
    // A new base address rebuilds the "data" section there on the next sections call.
    void setBaseAddress(qint32 address) override;
    bool readSections() override;

private:
    QByteArray m_bytes;
    qint32 m_baseAddress = 0;
};
