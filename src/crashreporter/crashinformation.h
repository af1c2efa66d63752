#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace google_breakpad {
class CallStack;
class CodeModule;
class ProcessState;
} // namespace google_breakpad

// The "Crash Info" text of a report: a processed minidump written as the system, the failure,
// every thread's stack walk and the loaded modules.

// The stream that the printer writes into; it lives as long as the process and is never
// emptied, since a run processes one dump.
std::ostringstream &crashInfoStream();

// Formats printf-style and writes the text to crashInfoStream().
void printReportLine(const char *format, ...) __attribute__((format(printf, 1, 2)));

void printProcessState(const google_breakpad::ProcessState &state);
void printStack(const google_breakpad::CallStack *stack, const std::string &cpu);
void printModule(const google_breakpad::CodeModule *module,
                 const std::vector<const google_breakpad::CodeModule *> *modulesWithoutSymbols,
                 const std::vector<const google_breakpad::CodeModule *> *modulesWithCorruptSymbols,
                 unsigned long long mainAddress);
// True when the list holds a module with the same debug file and debug identifier.
bool containsModule(const std::vector<const google_breakpad::CodeModule *> *modules,
                    const google_breakpad::CodeModule *module);

// Write one register piece, first breaking the line when it would pass column 80, and
// return the new column.
int printRegister(const char *name, unsigned int value, int column);
int printRegister64(const char *name, unsigned long long value, int column);
