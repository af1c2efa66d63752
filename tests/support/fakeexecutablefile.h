/*
 * Serves symbols, functions and callees from one list of records that a test fills directly. Each
 * symbol handed out is a new object with its own copy of a record, and its constructor and
 * destructor keep the alive count. Symbols and functions are read one at a time through two
 * separate cursors, each with its own restart, so one walk does not disturb the other. Segments,
 * load segments and sections are handed out as copies of the stored ranges.
 */
#pragma once

// An executable for tests: symbols, functions and callees as plain records. It counts the
// symbols it handed out that are still alive, so that tests can see that receivers delete them.

#include "debugger/executablefile.h"

#include <QMap>
#include <QVector>

struct FakeSymbolRecord
{
    // The defaults let a record be made from nothing or from a name alone, which then stands for a
    // global variable at 0. The fields without a parameter are set afterwards.
    FakeSymbolRecord(const QString &name = QString(),
                     int kind = VariableSymbol,
                     bool local = false,
                     quint32 value = 0,
                     quint32 size = 0)
        : name(name)
        , kind(kind)
        , local(local)
        , value(value)
        , size(size)
    {}

    QString name;
    int kind;
    bool local;
    quint32 value;
    quint32 size;
    int line = 0;
    QString sourceFile;
    QString section;
    // A negative value means no known size and gives an empty text in frameSizeText, while 0 is
    // shown as 0.
    int frameSize = -1;
};

class FakeExecutableFile : public ExecutableFile
{
public:
    class Symbol : public ExecutableSymbol
    {
    public:
        // The counter belongs to the executable and is written again in the destructor, so the
        // executable must outlive the symbols it hands out.
        Symbol(const FakeSymbolRecord &record, int *alive)
            : m_record(record)
            , m_alive(alive)
        {
            ++*m_alive;
        }
        ~Symbol() override { --*m_alive; }

        void name(QString &out) const override { out = m_record.name; }
        int kind() const override { return m_record.kind; }
        bool isLocal() const override { return m_record.local; }
        // Values from 0x80000000 upwards come out negative here, while the text methods show them
        // as unsigned.
        qint32 value() const override { return qint32(m_record.value); }
        quint32 size() const override { return m_record.size; }
        int line() const override { return m_record.line; }
        void sourceFile(QString &out) const override { out = m_record.sourceFile; }
        void sectionName(QString &out) const override { out = m_record.section; }
        void valueText(QString &out) const override { out = hex(m_record.value); }
        void sizeText(QString &out) const override { out = QString::number(m_record.size); }
        void addressText(QString &out) const override { out = hex(m_record.value); }
        void rangeText(QString &out) const override
        {
            // The end is inclusive: value 0x100 with size 0x10 gives 0x00000100-0x0000010f. Size 0
            // is treated as 1, since subtracting 1 from it would put the end before the start.
            out = hex(m_record.value) + QLatin1Char('-')
                  + hex(m_record.value + qMax(m_record.size, 1u) - 1);
        }
        void typeText(QString &out) const override { out = QString::number(m_record.kind); }
        void frameSizeText(QString &out) const override
        {
            out = m_record.frameSize < 0 ? QString() : QString::number(m_record.frameSize);
        }
        int frameSize() const override { return m_record.frameSize; }
        bool isCode() const override { return m_record.kind == FunctionSymbol; }
        bool isConstant() const override { return m_record.section == QLatin1String(".rodata"); }
        // Constant and data exclude each other for variables: one in .rodata is constant, one in
        // another section is data.
        bool isData() const override { return m_record.kind == VariableSymbol && !isConstant(); }

    private:
        static QString hex(quint32 value)
        {
            return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
        }
        FakeSymbolRecord m_record;
        int *m_alive;
    };

    class Range : public SegmentInformation
    {
    public:
        Range(const QString &name, quint32 start, quint32 size)
            : m_name(name)
            , m_start(start)
            , m_size(size)
        {}
        QString name() const override { return m_name; }
        QString spaceName() const override { return QString(); }
        quint32 start() const override { return m_start; }
        quint32 size() const override { return m_size; }
        quint32 used() const override { return m_size; }

    private:
        QString m_name;
        quint32 m_start;
        quint32 m_size;
    };

    QVector<FakeSymbolRecord> symbols;
    QMap<quint32, QVector<quint32>> calls; // function address -> addresses it calls
    QVector<Range> segmentList;
    QVector<Range> loadSegmentList;
    QVector<Range> sectionList;
    QString path;
    int alive = 0; // symbols handed out and not yet deleted

    void restartSymbols() override { m_nextSymbol = 0; }
    std::unique_ptr<ExecutableSymbol> nextSymbol() override
    {
        // At the end the cursor stays put, so further calls keep returning null until
        // restartSymbols.
        if (m_nextSymbol >= symbols.size())
            return nullptr;
        return std::make_unique<Symbol>(symbols[m_nextSymbol++], &alive);
    }
    void restartFunctions() override { m_nextFunction = 0; }
    std::unique_ptr<ExecutableSymbol> nextFunction() override
    {
        // Steps over records of other kinds. The cursor moves on before the test, so the next call
        // starts behind the function returned here.
        while (m_nextFunction < symbols.size()) {
            const FakeSymbolRecord &record = symbols[m_nextFunction++];
            if (record.kind == FunctionSymbol)
                return std::make_unique<Symbol>(record, &alive);
        }
        return nullptr;
    }
    // Results follow the order of the address list in calls. An address without a function record
    // is left out, and an unknown caller gives an empty list.
    void callees(quint32 address, ExecutableSymbolList &out) override
    {
        out.clear();
        for (quint32 callee : calls.value(address)) {
            for (const FakeSymbolRecord &record : symbols)
                if (record.kind == FunctionSymbol && record.value == callee)
                    out.push_back(std::make_unique<Symbol>(record, &alive));
        }
    }
    void segments(SegmentInformationList &out) override
    {
        out.clear();
        // The receiver owns these copies, so it can keep or delete them without touching the
        // stored list.
        for (const Range &range : segmentList)
            out.push_back(std::make_unique<Range>(range));
    }
    void loadSegments(SegmentInformationList &out) override
    {
        out.clear();
        for (const Range &range : loadSegmentList)
            out.push_back(std::make_unique<Range>(range));
    }
    void sections(SegmentInformationList &out) override
    {
        out.clear();
        for (const Range &range : sectionList)
            out.push_back(std::make_unique<Range>(range));
    }
    void filePath(Path &out) const override { out = Path(path); }

private:
    int m_nextSymbol = 0;
    int m_nextFunction = 0;
};
