/*
 * Turns a ProcessState that Breakpad has already filled into readable text. printProcessState
 * drives the work: it writes the system and the failure, calls printStack for the threads, and
 * then printModule for the modules. printStack picks a register printer by CPU name, and that
 * printer builds a table of names, values and validity flags. Output goes through printReportLine
 * into the one stream of crashInfoStream(), so the order of the calls is the order of the text.
 * The current column is not kept in shared state; the register functions take it and return it.
 */
#include "crashreporter/crashinformation.h"

#include <google_breakpad/processor/call_stack.h>
#include <google_breakpad/processor/code_module.h>
#include <google_breakpad/processor/code_modules.h>
#include <google_breakpad/processor/process_state.h>
#include <google_breakpad/processor/stack_frame_cpu.h>
#include <google_breakpad/processor/system_info.h>
#include <processor/pathname_stripper.h>

#include <cstdarg>
#include <cstdio>

using namespace google_breakpad;

namespace {

// The limit printPiece checks register pieces against; other lines of the report may be longer.
const int LineWidth = 80;

// PathnameStripper accepts both slash and backslash, so a path recorded on another system is
// shortened too: C:\src\main.cpp gives main.cpp.
std::string baseName(const std::string &path)
{
    return PathnameStripper::File(path);
}

// Says how the stack walker arrived at a frame, which tells the reader how far to believe it: a
// frame from the CPU context is firm, one found by scanning the stack may be a stale address. A
// trust value without a case here falls to "unknown".
const char *trustText(StackFrame::FrameTrust trust)
{
    switch (trust) {
    case StackFrame::FRAME_TRUST_CONTEXT:
        return "given as instruction pointer in context";
    case StackFrame::FRAME_TRUST_PREWALKED:
        return "recovered by external stack walker";
    case StackFrame::FRAME_TRUST_CFI:
        return "call frame info";
    case StackFrame::FRAME_TRUST_FP:
        return "previous frame's frame pointer";
    case StackFrame::FRAME_TRUST_CFI_SCAN:
        return "call frame info with scanning";
    case StackFrame::FRAME_TRUST_SCAN:
        return "stack scanning";
    default:
        return "unknown";
    }
}

// One register of a frame whose context marks it valid.
struct Register32
{
    const char *name;
    unsigned int value;
    // Worked out from the frame's validity bits; printRegisters skips the register when it is
    // false, so a value the walker could not recover is not shown as if it were real.
    bool valid;
};

// The 64-bit counterpart. It must be paired with printRegister64, because printRegister takes an
// unsigned int and would drop the upper half of the value.
struct Register64
{
    const char *name;
    unsigned long long value;
    bool valid;
};

// Threads the column through the calls: each print returns where it ended and the next one starts
// from there. Skipped registers leave the column alone, so the valid ones close up without gaps.
template<typename Register, typename Print>
int printRegisters(const std::vector<Register> &registers, int column, Print print)
{
    for (const Register &r : registers) {
        if (r.valid)
            column = print(r.name, r.value, column);
    }
    return column;
}

void printX86(const StackFrameX86 &f)
{
    const auto &c = f.context;
    const int v = f.context_validity;
    std::vector<Register32> registers{
            {"eip", c.eip, (v & StackFrameX86::CONTEXT_VALID_EIP) != 0},
            {"esp", c.esp, (v & StackFrameX86::CONTEXT_VALID_ESP) != 0},
            {"ebp", c.ebp, (v & StackFrameX86::CONTEXT_VALID_EBP) != 0},
            {"ebx", c.ebx, (v & StackFrameX86::CONTEXT_VALID_EBX) != 0},
            {"esi", c.esi, (v & StackFrameX86::CONTEXT_VALID_ESI) != 0},
            {"edi", c.edi, (v & StackFrameX86::CONTEXT_VALID_EDI) != 0},
    };
    // This is an equality test and not a mask test: with a mask, a single valid register would be
    // enough to show these four. They appear only when the whole context is known.
    if (v == StackFrameX86::CONTEXT_VALID_ALL) {
        registers.push_back({"eax", c.eax, true});
        registers.push_back({"ecx", c.ecx, true});
        registers.push_back({"edx", c.edx, true});
        registers.push_back({"efl", c.eflags, true});
    }
    printRegisters(registers, 0, printRegister);
}

// Shows just srr0, which holds the instruction address, and r1, the stack pointer by PowerPC
// convention.
void printPPC(const StackFramePPC &f)
{
    const int v = f.context_validity;
    printRegisters(
            std::vector<Register32>{
                    {"srr0", f.context.srr0, (v & StackFramePPC::CONTEXT_VALID_SRR0) != 0},
                    {"r1", f.context.gpr[1], (v & StackFramePPC::CONTEXT_VALID_GPR1) != 0},
            },
            0,
            printRegister);
}

void printAMD64(const StackFrameAMD64 &f)
{
    const auto &c = f.context;
    const int v = f.context_validity;
    // Takes one flag at a time, since a walked frame may have only some registers recovered.
    auto valid = [v](int bit) {
        return (v & bit) != 0;
    };
    printRegisters(
            std::vector<Register64>{
                    {"rax", c.rax, valid(StackFrameAMD64::CONTEXT_VALID_RAX)},
                    {"rdx", c.rdx, valid(StackFrameAMD64::CONTEXT_VALID_RDX)},
                    {"rcx", c.rcx, valid(StackFrameAMD64::CONTEXT_VALID_RCX)},
                    {"rbx", c.rbx, valid(StackFrameAMD64::CONTEXT_VALID_RBX)},
                    {"rsi", c.rsi, valid(StackFrameAMD64::CONTEXT_VALID_RSI)},
                    {"rdi", c.rdi, valid(StackFrameAMD64::CONTEXT_VALID_RDI)},
                    {"rbp", c.rbp, valid(StackFrameAMD64::CONTEXT_VALID_RBP)},
                    {"rsp", c.rsp, valid(StackFrameAMD64::CONTEXT_VALID_RSP)},
                    {"r8", c.r8, valid(StackFrameAMD64::CONTEXT_VALID_R8)},
                    {"r9", c.r9, valid(StackFrameAMD64::CONTEXT_VALID_R9)},
                    {"r10", c.r10, valid(StackFrameAMD64::CONTEXT_VALID_R10)},
                    {"r11", c.r11, valid(StackFrameAMD64::CONTEXT_VALID_R11)},
                    {"r12", c.r12, valid(StackFrameAMD64::CONTEXT_VALID_R12)},
                    {"r13", c.r13, valid(StackFrameAMD64::CONTEXT_VALID_R13)},
                    {"r14", c.r14, valid(StackFrameAMD64::CONTEXT_VALID_R14)},
                    {"r15", c.r15, valid(StackFrameAMD64::CONTEXT_VALID_R15)},
                    {"rip", c.rip, valid(StackFrameAMD64::CONTEXT_VALID_RIP)},
            },
            0,
            printRegister64);
}

void printSPARC(const StackFrameSPARC &f)
{
    const auto &c = f.context;
    const int v = f.context_validity;
    // In SPARC numbering register 14 is %o6, the stack pointer, and register 30 is %i6, the frame
    // pointer. The casts bring the values to the 32 bits that Register32 holds.
    printRegisters(
            std::vector<Register32>{
                    {"sp", unsigned(c.g_r[14]), (v & StackFrameSPARC::CONTEXT_VALID_SP) != 0},
                    {"fp", unsigned(c.g_r[30]), (v & StackFrameSPARC::CONTEXT_VALID_FP) != 0},
                    {"pc", unsigned(c.pc), (v & StackFrameSPARC::CONTEXT_VALID_PC) != 0},
            },
            0,
            printRegister);
}

void printARM(const StackFrameARM &f)
{
    // Indexed by register number, so slot 11 has to stay filled although the loop below skips it;
    // removing it would shift the names of r12, sp, lr and pc.
    static const char *const names[] = {"r0",
                                        "r1",
                                        "r2",
                                        "r3",
                                        "r4",
                                        "r5",
                                        "r6",
                                        "r7",
                                        "r8",
                                        "r9",
                                        "r10",
                                        "fp",
                                        "r12",
                                        "sp",
                                        "lr",
                                        "pc"};
    std::vector<Register32> registers;
    for (int i = 0; i < 16; ++i) {
        // r11 is shown as fp, after r12, in the order of the other platforms' tables.
        if (i == 11)
            continue;
        registers.push_back({names[i],
                             f.context.iregs[i],
                             (f.context_validity & StackFrameARM::RegisterValidFlag(i)) != 0});
        // Register 11 is added here, right after r12, which gives the order r10, r12, fp, sp.
        if (i == 12) {
            registers.push_back({"fp",
                                 f.context.iregs[11],
                                 (f.context_validity & StackFrameARM::CONTEXT_VALID_FP) != 0});
        }
    }
    printRegisters(registers, 0, printRegister);
}

void printARM64(const StackFrameARM64 &f)
{
    // The position in this table is also the index into iregs and the argument of
    // RegisterValidFlag, so the 33 names must keep this order: x0 to x28, then fp at 29, lr at 30,
    // sp at 31 and pc at 32.
    static const char *const names[]
            = {"x0",  "x1",  "x2",  "x3",  "x4",  "x5",  "x6",  "x7",  "x8",  "x9",  "x10",
               "x11", "x12", "x13", "x14", "x15", "x16", "x17", "x18", "x19", "x20", "x21",
               "x22", "x23", "x24", "x25", "x26", "x27", "x28", "fp",  "lr",  "sp",  "pc"};
    std::vector<Register64> registers;
    // The validity mask is tested in place and not copied to an int as in the other printers: with
    // 33 registers, the flag for pc lies beyond 32 bits.
    for (int i = 0; i < 33; ++i) {
        registers.push_back({names[i],
                             f.context.iregs[i],
                             (f.context_validity & StackFrameARM64::RegisterValidFlag(i)) != 0});
    }
    printRegisters(registers, 0, printRegister64);
}

void printMIPS(const StackFrameMIPS &f)
{
    const auto &c = f.context;
    const int v = f.context_validity;
    std::vector<Register64> registers{
            {"gp", c.iregs[MD_CONTEXT_MIPS_REG_GP], (v & StackFrameMIPS::CONTEXT_VALID_GP) != 0},
            {"sp", c.iregs[MD_CONTEXT_MIPS_REG_SP], (v & StackFrameMIPS::CONTEXT_VALID_SP) != 0},
            {"fp", c.iregs[MD_CONTEXT_MIPS_REG_FP], (v & StackFrameMIPS::CONTEXT_VALID_FP) != 0},
            {"ra", c.iregs[MD_CONTEXT_MIPS_REG_RA], (v & StackFrameMIPS::CONTEXT_VALID_RA) != 0},
            {"pc", c.epc, (v & StackFrameMIPS::CONTEXT_VALID_PC) != 0},
    };
    static const char *const saved[] = {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7"};
    // Relies on s0 to s7 having consecutive register numbers and consecutive validity bits. For i
    // = 3 it reads the register three after S0 and tests the S0 flag shifted left by three, both
    // of which belong to s3.
    for (int i = 0; i < 8; ++i) {
        registers.push_back({saved[i],
                             c.iregs[MD_CONTEXT_MIPS_REG_S0 + i],
                             (v & (StackFrameMIPS::CONTEXT_VALID_S0 << i)) != 0});
    }
    printRegisters(registers, 0, printRegister64);
}

// The CPU name chooses the frame type to expect, and the dynamic_cast confirms it before any
// context is read. A name that is not listed, or a frame of another type, prints no registers.
void printFrameRegisters(const StackFrame *frame, const std::string &cpu)
{
    if (cpu == "x86") {
        if (auto f = dynamic_cast<const StackFrameX86 *>(frame))
            printX86(*f);
    } else if (cpu == "ppc") {
        if (auto f = dynamic_cast<const StackFramePPC *>(frame))
            printPPC(*f);
    } else if (cpu == "amd64") {
        if (auto f = dynamic_cast<const StackFrameAMD64 *>(frame))
            printAMD64(*f);
    } else if (cpu == "sparc") {
        if (auto f = dynamic_cast<const StackFrameSPARC *>(frame))
            printSPARC(*f);
    } else if (cpu == "arm") {
        if (auto f = dynamic_cast<const StackFrameARM *>(frame))
            printARM(*f);
    } else if (cpu == "arm64") {
        if (auto f = dynamic_cast<const StackFrameARM64 *>(frame))
            printARM64(*f);
    } else if (cpu == "mips") {
        if (auto f = dynamic_cast<const StackFrameMIPS *>(frame))
            printMIPS(*f);
    }
}

} // namespace

std::ostringstream &crashInfoStream()
{
    // Built on the first call, so it is ready whenever a printer needs it, whatever the order of
    // static initialisation.
    static std::ostringstream stream;
    return stream;
}

void printReportLine(const char *format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first vsnprintf uses up its argument list, so a second pass needs its own copy. Each way
    // out of the function has to end that copy with va_end.
    va_copy(again, arguments);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    // A negative length is a formatting error; nothing is written for that call.
    if (length < 0) {
        va_end(again);
        return;
    }
    // The length leaves out the terminating null, so 1023 characters still fit the buffer, while
    // 1024 take the other branch. There the string gets 1025 bytes for vsnprintf to terminate, and
    // 1024 of them are written.
    if (size_t(length) < sizeof buffer) {
        crashInfoStream().write(buffer, length);
    } else {
        // Long function names and paths are written whole rather than cut.
        std::string text(size_t(length) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, again);
        crashInfoStream().write(text.data(), length);
    }
    va_end(again);
}

namespace {

// Writes one formatted register, first breaking the line when it would pass the width. The
// blank that starts a new line is not counted.
int printPiece(const char *piece, int length, int column)
{
    // A piece that ends exactly at 80 still fits. A 32-bit piece has 19 characters, so four make
    // 76 and a fifth, at 95, goes to a new line. A 64-bit piece has 27, so two make 54 and a
    // third, at 81, breaks.
    if (column + length > LineWidth) {
        printReportLine("\n ");
        column = 0;
    }
    printReportLine("%s", piece);
    return column + length;
}

} // namespace

int printRegister(const char *name, unsigned int value, int column)
{
    char piece[64];
    // Pads the name to five characters and the value to eight digits, so that pieces are equally
    // wide and line up in columns across lines.
    const int length = std::snprintf(piece, sizeof piece, " %5s = 0x%08x", name, value);
    return printPiece(piece, length, column);
}

int printRegister64(const char *name, unsigned long long value, int column)
{
    char piece[64];
    const int length = std::snprintf(piece, sizeof piece, " %5s = 0x%016llx", name, value);
    return printPiece(piece, length, column);
}

void printStack(const CallStack *stack, const std::string &cpu)
{
    // A missing stack and an empty one are treated alike, so callers can pass a thread's pointer
    // on unchecked.
    const std::vector<StackFrame *> *frames = stack ? stack->frames() : nullptr;
    if (!frames || frames->empty()) {
        printReportLine(" <no frames>\n");
        return;
    }
    for (size_t i = 0; i < frames->size(); ++i) {
        const StackFrame *frame = frames->at(i);
        // For a caller's frame, Breakpad's instruction field points inside the call so that the
        // source lookup finds the calling line; ReturnAddress() gives the address to resume at.
        // Held as unsigned long long to match %llx, since uint64_t may be a different type.
        const unsigned long long address = frame->ReturnAddress();
        printReportLine("%2d  ", int(i));
        // Writes as much as the symbols allow, with the offset taken from the nearest known start:
        // source line, function or module. Address 0x401234 with a line base of 0x401230 ends in
        // "+ 0x4"; with only a module loaded at 0x400000 it ends in "+ 0x1234". Without a module
        // the bare address is left.
        if (frame->module) {
            printReportLine("%s", baseName(frame->module->code_file()).c_str());
            if (!frame->function_name.empty()) {
                printReportLine("!%s", frame->function_name.c_str());
                if (!frame->source_file_name.empty()) {
                    printReportLine(" [%s : %d + 0x%llx]",
                                    baseName(frame->source_file_name).c_str(),
                                    frame->source_line,
                                    address - frame->source_line_base);
                } else {
                    printReportLine(" + 0x%llx", address - frame->function_base);
                }
            } else {
                printReportLine(" + 0x%llx", address - frame->module->base_address());
            }
        } else {
            printReportLine("0x%llx", address);
        }
        // Starts the register line with one blank, the same as printPiece does after a break, so
        // first and later lines align. The register printers begin at column 0 and do not count
        // it.
        printReportLine("\n ");
        printFrameRegisters(frame, cpu);
        printReportLine("\n    Found by: %s\n", trustText(frame->trust));
    }
}

bool containsModule(const std::vector<const CodeModule *> *modules, const CodeModule *module)
{
    if (!modules || !module)
        return false;
    for (const CodeModule *m : *modules) {
        // Compares file and identifier and not pointers, so a list that holds a different object
        // for the same module still matches.
        if (m && m->debug_file() == module->debug_file()
            && m->debug_identifier() == module->debug_identifier()) {
            return true;
        }
    }
    return false;
}

void printModule(const CodeModule *module,
                 const std::vector<const CodeModule *> *modulesWithoutSymbols,
                 const std::vector<const CodeModule *> *modulesWithCorruptSymbols,
                 unsigned long long mainAddress)
{
    std::string warning;
    // The list without symbols is asked first, so a module found in both lists is reported as
    // having none.
    if (containsModule(modulesWithoutSymbols, module)) {
        warning = "  (WARNING: No symbols, " + baseName(module->debug_file()) + ", "
                  + module->debug_identifier() + ")";
    } else if (containsModule(modulesWithCorruptSymbols, module)) {
        warning = "  (WARNING: Corrupt symbols, " + baseName(module->debug_file()) + ", "
                  + module->debug_identifier() + ")";
    }
    const std::string version = module->version();
    const unsigned long long base = module->base_address();
    // The end address is inclusive: base 0x400000 and size 0x1000 print as 0x00400000 -
    // 0x00400fff. A mainAddress of 0 means that no main module is known; without that check, a
    // module based at 0 would be marked as main.
    printReportLine("0x%08llx - 0x%08llx  %s  %s%s%s\n",
                    base,
                    base + module->size() - 1,
                    baseName(module->code_file()).c_str(),
                    version.empty() ? "???" : version.c_str(),
                    mainAddress != 0 && mainAddress == base ? "  (main)" : "",
                    warning.c_str());
}

void printProcessState(const ProcessState &state)
{
    const SystemInfo *system = state.system_info();
    printReportLine("Operating system: %s\n", system->os.c_str());
    printReportLine("                  %s\n", system->os_version.c_str());
    printReportLine("CPU: %s\n", system->cpu.c_str());
    if (!system->cpu_info.empty())
        printReportLine("     %s\n", system->cpu_info.c_str());
    printReportLine("     %d CPU%s\n", system->cpu_count, system->cpu_count != 1 ? "s" : "");
    printReportLine("\n");

    if (state.crashed()) {
        printReportLine("Crash reason:  %s\n", state.crash_reason().c_str());
        printReportLine("Crash address: 0x%llx\n",
                        static_cast<unsigned long long>(state.crash_address()));
    } else {
        printReportLine("No crash\n");
    }
    if (!state.assertion().empty())
        printReportLine("Assertion: %s\n", state.assertion().c_str());

    const uint32_t dumped = state.time_date_stamp();
    const uint32_t created = state.process_create_time();
    // Zero counts as a missing time. The order is checked because the subtraction is unsigned and
    // would wrap if the process seemed to start after the dump. Created at 1000 and dumped at 1090
    // gives 90 seconds.
    if (dumped != 0 && created != 0 && dumped >= created)
        printReportLine("Process uptime: %d seconds\n", int(dumped - created));
    else
        printReportLine("Process uptime: not available\n");

    const int requesting = state.requesting_thread();
    const std::vector<CallStack *> &threads = *state.threads();
    // The sign is tested before the conversion, because a negative index would turn into a huge
    // size_t. The requesting thread comes first, ahead of its turn, so that the failing stack
    // leads the list.
    if (requesting >= 0 && size_t(requesting) < threads.size()) {
        printReportLine("\n");
        printReportLine("Thread %d (%s)\n",
                        requesting,
                        state.crashed() ? "crashed" : "requested dump, did not crash");
        printStack(threads[size_t(requesting)], system->cpu);
    }
    for (size_t i = 0; i < threads.size(); ++i) {
        // Already printed above. The others keep their own index as number: with thread 2
        // requesting out of four, the order is 2, 0, 1, 3. If the requesting index is out of
        // range, nothing matches and the loop prints them all.
        if (int(i) == requesting)
            continue;
        printReportLine("\n");
        printReportLine("Thread %d\n", int(i));
        printStack(threads[i], system->cpu);
    }

    if (const CodeModules *modules = state.modules()) {
        const CodeModule *main = modules->GetMainModule();
        // The main module is passed on by its base address, with 0 standing for none.
        const unsigned long long mainAddress = main ? main->base_address() : 0;
        printReportLine("\n");
        printReportLine("Loaded modules:\n");
        for (unsigned int i = 0; i < modules->module_count(); ++i) {
            // GetModuleAtIndex does not promise address order, so the list may not be sorted by
            // base.
            printModule(modules->GetModuleAtIndex(i),
                        state.modules_without_symbols(),
                        state.modules_with_corrupt_symbols(),
                        mainAddress);
        }
    }
}
