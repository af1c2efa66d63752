#pragma once

#include "script/forth/forthword.h"

#include <memory>
#include <vector>

// A word made of compiled nodes: the definition that the interpreter compiles into while it
// is in compile state. It owns its body; running it runs the body as a thread.
class ForthDefinition : public ForthWord
{
public:
    explicit ForthDefinition(const QString &name, quint8 flags = 0);
    ~ForthDefinition() override;

    // The first and the last node of the body, null while it is empty.
    pcode *first() const { return m_first; }
    pcode *last() const { return m_last; }

    // A sealed definition takes no further nodes.
    bool isSealed() const { return m_sealed; }
    void seal() { m_sealed = true; }

    // Links the node after the last one and keeps it; throws -270 with the name when sealed.
    void append(std::unique_ptr<pcode> node);

    void execute(ForthInterpreter *interpreter) override;

private:
    std::vector<std::unique_ptr<pcode>> m_nodes;
    pcode *m_first = nullptr;
    pcode *m_last = nullptr;
    bool m_sealed = false;
};
