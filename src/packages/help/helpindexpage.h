#pragma once

#include "packages/help/contentslistviewitem.h"

// One page a word of the search index names, with the entry found for its topic once looked
// up.
struct HelpIndexPage
{
    int topicId = 0;
    ContentsListViewItem *entry = nullptr;
    int weight = 0;
};
