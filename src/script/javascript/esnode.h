#pragma once

#include "script/javascript/esvalue.h"

#include <memory>

struct ESCode;

// One node of a syntax tree. Its kind is a token number; it owns its four children.
struct ESNode
{
    ESNode(int kind, int line);
    ~ESNode();
    ESNode(const ESNode &) = delete;
    ESNode &operator=(const ESNode &) = delete;

    int breakChain = 0xFFFF;
    int continueChain = 0xFFFF;
    int kind;
    // For a number literal: the index of its value in the code's number pool.
    double number = 0;
    ESString *symbol = nullptr;
    int functionIndex = -1;
    std::unique_ptr<ESNode> children[4];
    // For a function node: the enclosing function node and the function's code.
    ESNode *enclosing = nullptr;
    ESCode *code = nullptr;
    int line;
    // For a try statement with a finally block, the generator's state: 1 while its try
    // block is generated, 2 while its finally block is.
    int tryPart = 0;
    // The root of the list of a var statement.
    bool declaration = false;

    ESNode *first() const { return children[0].get(); }
    ESNode *second() const { return children[1].get(); }
    ESNode *third() const { return children[2].get(); }
    ESNode *fourth() const { return children[3].get(); }
};
