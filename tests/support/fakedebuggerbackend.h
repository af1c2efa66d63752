/*
 * Acts as the debugger and as its target in one object. Evaluating, walking and assigning hand
 * this object to the real parser or walker as its TargetModel, so their symbol, register and
 * memory lookups come back to the maps filled during set-up. Memory access of either interface
 * ends in readBytes or writeBytes, which throw MemoryAccessException when no single image covers
 * the range. Methods that log add to callLog before they act, so a call that then throws still
 * leaves its entry. Reads made through the TargetModel methods are not logged.
 */
#pragma once

// A debugger back end for tests: a target made of memory images, typed symbols and registers,
// evaluated with the real expression language, and a call log of what the windows passed.

#include "debugger/debuggerbackend.h"
#include "debugger/executablefile.h"
#include "debugger/targetexpressionparser.h"
#include "debugger/targetvaluewalker.h"
#include "script/expressions/expressionvalue.h"

#include <QMap>
#include <QStringList>
#include <QVector>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

class FakeDebuggerBackEnd : public DebuggerBackEnd, public TargetModel
{
public:
    // A run of bytes whose first byte lies at start. Addresses outside the images of a space count
    // as unmapped.
    struct Image
    {
        quint32 start = 0;
        QByteArray bytes;
    };
    struct Symbol
    {
        quint64 address = 0;
        TargetTypePtr type;
    };

    // Test set-up.
    void addMemory(const QString &space, quint32 start, const QByteArray &bytes)
    {
        // Overlapping images are not merged or rejected; where two cover the same range, the one
        // added first is used.
        m_memory[space].append(Image{start, bytes});
    }
    void addSymbol(const QString &name, quint32 address, const TargetTypePtr &type)
    {
        m_symbols.insert(name, Symbol{address, type});
    }
    void addType(const QString &name, const TargetTypePtr &type) { m_types.insert(name, type); }
    void addRegister(const QString &name, quint64 value)
    {
        // The list keeps the order in which registers were added, which the map, sorted by name,
        // would lose. useThreadRegisters matches values to names by this order.
        m_registerNames.append(name);
        m_registers.insert(name, value);
    }
    void setFrames(const QVector<FrameRecord> &frames) { m_frames = frames; }
    void addExecutable(const QString &name, ExecutableFile *file)
    {
        // Only the pointer is kept and it is not deleted here, so the caller must keep the file
        // alive for as long as it can be looked up.
        m_executables.append(qMakePair(name, file));
    }
    // Copies the value's bytes in host order into an image that addMemory has already set up; an
    // address that is not mapped throws. On a little-endian host a quint16 of 0x1234 is stored as
    // 34 12.
    template<typename T>
    void poke(quint32 address, T value, const QString &space = QString())
    {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        writeBytes(space, address, int(sizeof(T)), bytes);
    }
    // The counterpart of poke, with the same byte order. It goes straight to readBytes and so
    // leaves no entry in callLog, which lets a test check memory without disturbing the log.
    template<typename T>
    T peek(quint32 address, const QString &space = QString())
    {
        char bytes[sizeof(T)] = {};
        readBytes(space, address, int(sizeof(T)), bytes);
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // An unknown name gives 0, the same as a register that holds 0.
    quint64 registerValue(const QString &name) const { return m_registers.value(name); }

    QStringList callLog;

    // Breakpoints: every place and remove call is logged; a file or expression listed in
    // unresolved gives an unresolved breakpoint with the message "pending", one listed in
    // refused fails with "refused <name>".
    class Breakpoint : public DebuggerBreakpoint
    {
    public:
        explicit Breakpoint(const QString &where, bool resolved, bool hardware)
            : m_where(where)
            , m_resolved(resolved)
            , m_hardware(hardware)
        {}
        bool resolved() const override { return m_resolved; }
        QString message() const override
        {
            return m_resolved ? QString() : QStringLiteral("pending");
        }
        QString description() const override { return QStringLiteral("at ") + m_where; }
        void enable(bool on) override { m_enabled = on; }
        bool isEnabled() const override { return m_enabled; }
        bool usesHardware() const override { return m_hardware; }
        // The number and the hit count are fixed, so breakpoints can be told apart by pointer or
        // description but not by number.
        int number() const override { return 7; }
        QString kindText() const override { return QStringLiteral("breakpoint"); }
        int hitCount() const override { return 3; }

    private:
        QString m_where;
        bool m_resolved;
        bool m_hardware;
        bool m_enabled = true;
    };
    // For a source breakpoint the entry is the file text without a line, for an expression
    // breakpoint the whole expression. Fill both lists before placing, since they are read only at
    // that moment.
    QStringList unresolved;
    QStringList refused;
    // Owns the breakpoints. The raw pointers that the place methods return stay valid until
    // removeBreakpoint erases the entry or the back end is destroyed; growing the vector moves
    // only the owning pointers.
    std::vector<std::unique_ptr<Breakpoint>> breakpoints;
    QStringList exceptionCategoryList;
    QMap<QString, QStringList> exceptionNameLists;
    QStringList exceptionsCaughtByDefault;
    QStringList caughtExceptions;

    DebuggerBreakpoint *placeSourceBreakpoint(const QString &,
                                              const Path &file,
                                              int line,
                                              int ignoreCount,
                                              bool hardware,
                                              bool,
                                              const QString &action,
                                              const QString &hardwareOption) override
    {
        // The description and the log carry file and line, but place gets the file alone as its
        // key. Listing a file in refused therefore refuses each of its lines.
        const QString where = file.toString() + QLatin1Char(':') + QString::number(line);
        // The flag is logged as 1 or 0. Action and option go in with one arg call, so a %5 inside
        // the action text is not replaced by the option.
        callLog << QStringLiteral("placeSourceBreakpoint %1 %2 %3 %4 %5")
                           .arg(where)
                           .arg(ignoreCount)
                           .arg(hardware)
                           .arg(action, hardwareOption);
        return place(where, file.toString(), hardware);
    }
    DebuggerBreakpoint *placeExpressionBreakpoint(const DebugContext &context,
                                                  const QString &expression,
                                                  const QString &triggerType,
                                                  int ignoreCount,
                                                  bool hardware,
                                                  bool,
                                                  const QString &action,
                                                  const QString &hardwareOption) override
    {
        callLog << QStringLiteral("placeExpressionBreakpoint %1 [%2] %3 %4 %5 %6 %7")
                           .arg(expression, triggerType)
                           .arg(context.line)
                           .arg(ignoreCount)
                           .arg(hardware)
                           .arg(action, hardwareOption);
        return place(expression, expression, hardware);
    }
    void removeBreakpoint(DebuggerBreakpoint *breakpoint) override
    {
        // The pointer is only compared until a match is found, so a stale or foreign one is logged
        // as unknown and not dereferenced.
        for (auto it = breakpoints.begin(); it != breakpoints.end(); ++it) {
            if (it->get() == breakpoint) {
                // The description has to be read before erase, which destroys the breakpoint.
                callLog << QStringLiteral("removeBreakpoint ") + breakpoint->description();
                breakpoints.erase(it);
                return;
            }
        }
        callLog << QStringLiteral("removeBreakpoint of an unknown breakpoint");
    }
    void exceptionCategories(QStringList &out) override { out = exceptionCategoryList; }
    void exceptionNames(const QString &category, QStringList &out) override
    {
        out = exceptionNameLists.value(category);
    }
    bool isExceptionCaughtByDefault(const QString &name) override
    {
        return exceptionsCaughtByDefault.contains(name);
    }
    void setExceptionCaught(const QString &name, bool caught) override
    {
        callLog << QStringLiteral("setExceptionCaught %1 %2").arg(name).arg(caught);
        // Removing the name first keeps it in the list at most once, even when it is set as caught
        // twice in a row.
        caughtExceptions.removeAll(name);
        if (caught)
            caughtExceptions << name;
    }

    // The choices the breakpoint dialogs offer, and the executables loaded for them.
    QStringList triggerTypes;
    QStringList actions;
    QMap<QString, QStringList> hardwareOptions;
    QStringList functionNames;
    QStringList dataNames;
    QStringList sources;
    QMap<QString, QVector<int>> lines;
    void breakpointTriggerTypes(QStringList &out) override { out = triggerTypes; }
    void breakpointActions(QStringList &out) override { out = actions; }
    void hardwareBreakpointOptions(const QString &action, QStringList &out) override
    {
        out = hardwareOptions.value(action);
    }
    void breakpointLines(const QString &, const Path &file, QVector<int> &out) override
    {
        // The lookup uses the file text alone; the first argument is ignored. A file without an
        // entry gives an empty list.
        out = lines.value(file.toString());
    }
    void symbolNames(const QString &, bool functions, QStringList &out) override
    {
        out = functions ? functionNames : dataNames;
    }
    void sourceFiles(const QString &, QStringList &out) override { out = sources; }
    void loadSymbols(const Path &file, quint32 loadAddress) override
    {
        // The load address is logged in decimal, so 0x1000 appears as 4096.
        callLog << QStringLiteral("loadSymbols %1 %2").arg(file.toString()).arg(loadAddress);
    }
    void unloadSymbols(const Path &file) override
    {
        callLog << QStringLiteral("unloadSymbols ") + file.toString();
    }

    // TargetModel
    bool lookupSymbol(const DebugContext &,
                      const QString &name,
                      quint64 &address,
                      TargetTypePtr &type) override
    {
        // The context is ignored, so a name means the same symbol in every frame. On failure
        // address and type are left as the caller set them.
        const auto it = m_symbols.constFind(name);
        if (it == m_symbols.constEnd())
            return false;
        address = it->address;
        type = it->type;
        return true;
    }
    TargetTypePtr lookupType(const QString &name) override { return m_types.value(name); }
    void readMemory(quint64 address, int size, char *out) override
    {
        // The TargetModel methods name no space, so they work on the images added under QString(),
        // the default space of poke and peek.
        readBytes(QString(), address, size, out);
    }
    void writeMemory(quint64 address, int size, const char *data) override
    {
        writeBytes(QString(), address, size, data);
    }
    bool readRegister(const QString &name, quint64 &value, int &size) override
    {
        if (!m_registers.contains(name))
            return false;
        value = m_registers.value(name);
        // Registers report four bytes whatever the map holds, although addRegister accepts a
        // 64-bit value.
        size = 4;
        return true;
    }
    bool writeRegister(const QString &name, quint64 value) override
    {
        // Without this check the operator[] below would create a register that is absent from
        // m_registerNames.
        if (!m_registers.contains(name))
            return false;
        // Cut to the four bytes that readRegister reports: writing 0x100000001 stores 1.
        m_registers[name] = quint32(value);
        return true;
    }

    // DebuggerBackEnd
    void evaluate(const DebugContext &context,
                  const QString &expression,
                  ExpressionValue &result) override
    {
        callLog << QStringLiteral("evaluate ") + expression;
        TargetExpressionParser parser(this, context);
        result = parser.evaluateValue(expression);
    }
    bool walkExpression(const DebugContext &context,
                        const QString &name,
                        const QString &key,
                        VariableListBuilder *builder) override
    {
        callLog << QStringLiteral("walkExpression ") + name + QLatin1Char(' ') + key;
        TargetValueWalker walker(this, context);
        return walker.walk(name, key, builder);
    }
    void
    assign(const DebugContext &context, const QString &key, const ExpressionValue &value) override
    {
        callLog << QStringLiteral("assign ") + key;
        TargetExpressionParser parser(this, context);
        parser.assignTo(key, value);
    }
    bool canDereference(quint32 address) override { return isValidAddress(QString(), address); }
    int isValidAddress(const QString &space, quint32 address) override
    {
        // Asks for a single byte, so a valid address says nothing about the bytes after it; a
        // longer read from there can still throw.
        return image(space, address, 1) ? 1 : 0;
    }
    void readMemory(const QString &space,
                    quint32 start,
                    quint32 size,
                    int elementSize,
                    bool byDisplaySize,
                    MemoryDump &dump) override
    {
        callLog << QStringLiteral("readMemory %1 0x%2 %3 %4 %5")
                           .arg(space)
                           .arg(start, 0, 16)
                           .arg(size)
                           .arg(elementSize)
                           .arg(byDisplaySize);
        // The limit of four also keeps each element within the bytes buffer and the 32-bit value
        // below.
        if (elementSize != 1 && elementSize != 2 && elementSize != 4)
            throw MemoryAccessException(QStringLiteral("Bad element size"), start);
        // Only whole elements are delivered: six bytes from 0x100 in elements of four give one
        // element at 0x100, and the last two bytes are left out. The 64-bit counter keeps a range
        // that ends at the top of the 32-bit space from wrapping round to 0.
        for (quint64 at = start; at + quint64(elementSize) <= quint64(start) + size;
             at += quint64(elementSize)) {
            char bytes[4] = {};
            readBytes(space, at, elementSize, bytes);
            // Starting from 0 matters for elements of one or two bytes, as the copy fills only the
            // first bytes of value in host order.
            quint32 value = 0;
            std::memcpy(&value, bytes, size_t(elementSize));
            // Elements are passed on as they are read, so if a later one is unmapped the dump has
            // already received those before it.
            dump.element(quint32(at), value, elementSize);
        }
    }
    void readMemoryBytes(const QString &space, quint32 start, quint32 size, char *buffer) override
    {
        readBytes(space, start, int(size), buffer);
    }
    void writeMemory(
            const QString &space, quint32 address, quint32 value, int elementSize, bool) override
    {
        if (elementSize != 1 && elementSize != 2 && elementSize != 4)
            throw MemoryAccessException(QStringLiteral("Bad element size"), address);
        // Takes the first elementSize bytes of value as the host stores them. On a little-endian
        // host these are the low ones: 0x12345678 with size 2 writes 78 56.
        writeBytes(space, address, elementSize, reinterpret_cast<const char *>(&value));
    }
    void
    writeMemoryBlock(const QString &space, quint32 start, quint32 size, const char *data) override
    {
        writeBytes(space, start, int(size), data);
    }
    const void *frameAt(int depth) override
    {
        // A depth outside the list gives null, which is how a caller walking outwards can notice
        // the last frame.
        return depth >= 0 && depth < m_frames.size() ? m_frames[depth].frame : nullptr;
    }
    void frames(QVector<FrameRecord> &out) override { out = m_frames; }
    void registerNames(QStringList &out) override { out = m_registerNames; }
    // The local variable names of each frame handle (null: the innermost).
    QHash<const void *, QStringList> locals;
    void localNames(const void *frame, QStringList &out) override { out = locals.value(frame); }
    void useThreadRegisters(const QVector<quint32> &values) override
    {
        // Saves the registers only on the first switch. Going from one thread to another without
        // returning in between must not replace the saved set with the first thread's values.
        if (m_saved.isEmpty())
            m_saved = m_registers;
        // The shorter list sets the limit: two values for three registers change the first two and
        // leave the third as it was.
        for (int i = 0; i < values.size() && i < m_registerNames.size(); ++i)
            m_registers[m_registerNames[i]] = values[i];
    }
    void useCurrentThreadRegisters() override
    {
        // The exchange restores the registers and empties m_saved, which marks that no thread is
        // selected and lets the next switch save afresh. Without a switch before it the call does
        // nothing.
        if (!m_saved.isEmpty())
            m_registers = std::exchange(m_saved, {});
    }
    void loadedExecutables(QStringList &out) override
    {
        out.clear();
        for (const auto &entry : m_executables)
            out << entry.first;
    }
    ExecutableFile *executableFile(const QString &name) override
    {
        // With duplicate names the executable added first is returned.
        for (const auto &entry : m_executables)
            if (entry.first == name)
                return entry.second;
        return nullptr;
    }

private:
    // Finds the image that holds the whole range, or null. An image of four bytes at 0x100 ends at
    // 0x104, so two bytes at 0x102 fit but four do not. A range that crosses into an adjoining
    // image is not found either, as images are not joined.
    Image *image(const QString &space, quint64 address, int size)
    {
        const auto it = m_memory.find(space);
        // A negative size must stop here, because the conversion to quint64 below would turn it
        // into a huge number.
        if (it == m_memory.end() || size < 0)
            return nullptr;
        for (Image &candidate : *it) {
            if (address >= candidate.start
                && address + quint64(size) <= candidate.start + quint64(candidate.bytes.size()))
                return &candidate;
        }
        return nullptr;
    }
    // Where is the text shown in the description, key the text looked up in the two lists. Refusal
    // is tested first, so a key in both lists throws and no breakpoint is stored.
    DebuggerBreakpoint *place(const QString &where, const QString &key, bool hardware)
    {
        if (refused.contains(key))
            throw DebuggerBreakpointFailure(QStringLiteral("refused ") + key);
        breakpoints.push_back(
                std::make_unique<Breakpoint>(where, !unresolved.contains(key), hardware));
        return breakpoints.back().get();
    }
    void readBytes(const QString &space, quint64 address, int size, char *out)
    {
        const Image *found = image(space, address, size);
        // Throws before the copy, so the caller's buffer stays untouched on failure. The exception
        // carries the address cut to 32 bits.
        if (!found)
            throw MemoryAccessException(QStringLiteral("Cannot read memory"), quint32(address));
        std::memcpy(out, found->bytes.constData() + (address - found->start), size_t(size));
    }
    void writeBytes(const QString &space, quint64 address, int size, const char *data)
    {
        Image *found = image(space, address, size);
        if (!found)
            throw MemoryAccessException(QStringLiteral("Cannot write memory"), quint32(address));
        // The non-const data() detaches the byte array first, so writes change the image and not
        // the array a test passed to addMemory.
        std::memcpy(found->bytes.data() + (address - found->start), data, size_t(size));
    }

    QMap<QString, QVector<Image>> m_memory;
    QMap<QString, Symbol> m_symbols;
    QMap<QString, TargetTypePtr> m_types;
    QStringList m_registerNames;
    QMap<QString, quint64> m_registers;
    // The registers from before the first thread switch; empty while no switch is in force.
    QMap<QString, quint64> m_saved;
    QVector<FrameRecord> m_frames;
    QVector<QPair<QString, ExecutableFile *>> m_executables;
};
