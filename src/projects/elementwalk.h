#pragma once

#include "projects/projectelement.h"

#include <vector>

// Visits the element and every element below it in document order, parents before their
// children, with the way back kept in a list rather than on the stack: a solution may nest as
// deep as memory allows. The visitor returns false to leave out the elements below the one
// it was given.
template<typename Element, typename Visitor>
void walkElements(Element *top, Visitor visit)
{
    if (!top)
        return;
    std::vector<Element *> pending{top};
    while (!pending.empty()) {
        Element *element = pending.back();
        pending.pop_back();
        if (!visit(element))
            continue;
        const QList<ProjectElement *> children = element->children();
        for (int i = int(children.size()) - 1; i >= 0; --i)
            pending.push_back(children.at(i));
    }
}

// Visits every element below the one given and then that element, each element after all of
// its children, in document order otherwise. enter tells whether the elements below one are
// visited at all (the one given is always entered); leave is called on the way back.
template<typename Element, typename Enter, typename Leave>
void walkElementsChildrenFirst(Element *top, Enter enter, Leave leave)
{
    if (!top)
        return;
    struct Step
    {
        Element *element;
        bool left;
    };
    std::vector<Step> pending{{top, false}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        if (step.left) {
            leave(step.element);
            continue;
        }
        pending.push_back({step.element, true});
        if (step.element != top && !enter(step.element))
            continue;
        const QList<ProjectElement *> children = step.element->children();
        for (int i = int(children.size()) - 1; i >= 0; --i)
            pending.push_back({children.at(i), false});
    }
}
