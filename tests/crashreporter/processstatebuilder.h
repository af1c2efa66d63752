#pragma once

// Builds processed-dump states by hand for the printer's tests. The processor's state and
// call stack have no setters (only the processor fills them), so their members are opened up
// here, for the tests alone, after everything else they need is included.
// The test's precompiled header brings <inttypes.h> first; breakpad wants to know that its
// format macros are there.
#ifndef __STDC_FORMAT_MACROS
#define __STDC_FORMAT_MACROS
#endif

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <google_breakpad/processor/code_module.h>
#include <google_breakpad/processor/code_modules.h>
#include <google_breakpad/processor/exception_record.h>
#include <google_breakpad/processor/minidump.h>
#include <google_breakpad/processor/stack_frame_cpu.h>
#include <google_breakpad/processor/system_info.h>
#include <processor/basic_code_module.h>
#include <processor/linked_ptr.h>

#define private public
#include <google_breakpad/processor/call_stack.h>
#include <google_breakpad/processor/process_state.h>
#undef private

// A module list owning its modules, with a chosen main module.
class TestModules : public google_breakpad::CodeModules
{
public:
    void add(google_breakpad::BasicCodeModule *module) { m_modules.emplace_back(module); }
    void setMain(int index) { m_main = index; }

    unsigned int module_count() const override { return unsigned(m_modules.size()); }
    const google_breakpad::CodeModule *GetModuleForAddress(uint64_t address) const override
    {
        for (const auto &m : m_modules) {
            if (address >= m->base_address() && address - m->base_address() < m->size())
                return m.get();
        }
        return nullptr;
    }
    const google_breakpad::CodeModule *GetMainModule() const override
    {
        return m_main >= 0 ? m_modules[size_t(m_main)].get() : nullptr;
    }
    const google_breakpad::CodeModule *GetModuleAtSequence(unsigned int i) const override
    {
        return GetModuleAtIndex(i);
    }
    const google_breakpad::CodeModule *GetModuleAtIndex(unsigned int i) const override
    {
        return i < m_modules.size() ? m_modules[i].get() : nullptr;
    }
    const google_breakpad::CodeModules *Copy() const override { return nullptr; }
    std::vector<google_breakpad::linked_ptr<const google_breakpad::CodeModule>>
    GetShrunkRangeModules() const override
    {
        return {};
    }

private:
    std::vector<std::unique_ptr<google_breakpad::BasicCodeModule>> m_modules;
    int m_main = -1;
};

inline google_breakpad::BasicCodeModule *makeModule(uint64_t base,
                                                    uint64_t size,
                                                    const std::string &codeFile,
                                                    const std::string &debugFile,
                                                    const std::string &identifier,
                                                    const std::string &version)
{
    return new google_breakpad::BasicCodeModule(
            base, size, codeFile, "", debugFile, identifier, version);
}

// Appends a thread with the given frames (taken over) to the state.
inline google_breakpad::CallStack *addThread(google_breakpad::ProcessState &state,
                                             std::vector<google_breakpad::StackFrame *> frames)
{
    auto *stack = new google_breakpad::CallStack;
    stack->frames_ = std::move(frames);
    state.threads_.push_back(stack);
    return stack;
}
