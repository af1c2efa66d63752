#include "script/javascript/esnode.h"

#include <vector>

ESNode::ESNode(int kind, int line)
    : kind(kind)
    , line(line)
{}

ESNode::~ESNode()
{
    // Statement lists and element lists are long chains; release them without recursion.
    std::vector<std::unique_ptr<ESNode>> pending;
    for (auto &child : children) {
        if (child)
            pending.push_back(std::move(child));
    }
    while (!pending.empty()) {
        std::unique_ptr<ESNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto &child : node->children) {
            if (child)
                pending.push_back(std::move(child));
        }
    }
}
