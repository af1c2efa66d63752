#pragma once

class HistoryManager;

// The environment's history stores, made by the environment's start-up and deleted by its
// stop (null outside a started environment). Each keeps its entries in the settings between
// runs, except the waypoint trail, which lives for one run. The news-feed store is
// feedHistory (packages/news/newsfeedreader.h).
//
// fileHistory: the files opened in editors, one entry per file;
// projectHistory: the solutions loaded, one entry per solution file;
// helpHistory: the help pages visited;
// favoritesHistory: the links the user keeps;
// packageFilesHistory: the files installed packages brought, one entry per file and title;
// waypointHistory: the back and forward trail of the current run.
extern HistoryManager *fileHistory;
extern HistoryManager *projectHistory;
extern HistoryManager *helpHistory;
extern HistoryManager *favoritesHistory;
extern HistoryManager *packageFilesHistory;
extern HistoryManager *waypointHistory;

namespace HistoryStores {

// Makes the stores (their entries come back from the settings) and sets the pointers above;
// nothing when they exist already.
void create();
// Deletes the stores and clears the pointers. Unsaved entries are lost: saving is
// HistoryManager::saveAllBookmarks, which the save-all command runs.
void destroy();

} // namespace HistoryStores
