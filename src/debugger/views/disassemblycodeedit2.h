#pragma once

#include "editors/codeedit.h"

#include <QVector>
#include <QtGlobal>

class Path;

// The static disassembly of an executable opened outside a debug session: a locked code
// editor with a table from code addresses to its lines, so that the main window can mark the
// line of an address.
class DisassemblyCodeEdit2 : public CodeEdit
{
    Q_OBJECT

public:
    // One instruction: its start address, its length in bytes and its 0-based line.
    struct Entry
    {
        quint32 start = 0;
        quint32 length = 0;
        int line = 0;
    };

    explicit DisassemblyCodeEdit2(QWidget *parent = nullptr);

    // Shows objdump's disassembly of the executable; false with error set when objdump fails.
    bool loadExecutable(const Path &file, QString &error);
    // Shows the lines of a disassembly listing in objdump's format and builds the table.
    void setListing(const QString &listing);
    const QVector<Entry> &entries() const { return m_entries; }

    // Marks the line of the instruction that starts at or holds the address as the execution
    // line; nothing changes for an address of no instruction.
    bool locate(quint32 address);

private:
    QVector<Entry> m_entries; // sorted by start
};
