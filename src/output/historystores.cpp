/*
 * Defines the global store pointers and a table that both create() and destroy() walk, so a new
 * store needs a pointer and one row. create() has to run once the environment's settings exist,
 * because a store looks for them only in its constructor.
 */
#include "output/historystores.h"

#include "output/historymanager.h"

HistoryManager *fileHistory = nullptr;
HistoryManager *projectHistory = nullptr;
HistoryManager *helpHistory = nullptr;
HistoryManager *favoritesHistory = nullptr;
HistoryManager *packageFilesHistory = nullptr;
HistoryManager *waypointHistory = nullptr;

namespace {

struct StoreDefinition
{
    HistoryManager **store;
    const char *name;
    int duplicateRule;
};

// A name is also the name of the store's setting: after a change, entries saved under the old one
// are not found.
const StoreDefinition storeDefinitions[] = {
        {&fileHistory, "Environment/History/Files", 0},
        {&projectHistory, "Environment/History/Projects", 0},
        {&helpHistory, "Environment/History/Help", 0},
        {&favoritesHistory, "Environment/History/Favorites", 0},
        {&packageFilesHistory, "Environment/History/Package Files", 1},
        // The trail of one run: never stored.
        {&waypointHistory, "", 0},
};

} // namespace

namespace HistoryStores {

void create()
{
    // Pointers are tested one by one, so a store that exists keeps its entries.
    for (const StoreDefinition &definition : storeDefinitions) {
        if (!*definition.store)
            *definition.store = new HistoryManager(QString::fromLatin1(definition.name),
                                                   definition.duplicateRule);
    }
}

void destroy()
{
    for (const StoreDefinition &definition : storeDefinitions) {
        delete *definition.store;
        *definition.store = nullptr;
    }
}

} // namespace HistoryStores
