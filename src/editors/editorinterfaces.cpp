/*
 * Holds three interfaces' out-of-line destructors and a spotlight search that finds nothing.
 */
#include "editors/printinterface.h"
#include "editors/spotlightinterface.h"
#include "editors/urlinterface.h"

#include <QString>

PrintInterface::~PrintInterface() = default;

URLInterface::~URLInterface() = default;

SpotlightInterface::~SpotlightInterface() = default;

// Answers false without touching results, which may therefore be null here.
bool SpotlightInterface::spotlightFind(const QString &text, HistoryManager *results)
{
    Q_UNUSED(text)
    Q_UNUSED(results)
    return false;
}
