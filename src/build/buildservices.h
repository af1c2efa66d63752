#pragma once

// What the builders and the build driver need of the layers above them, registered at
// start-up: whether the editors' typographic punctuation is on (it decides the quotation
// marks around names in build messages) and marking a project-explorer row for refresh when
// an element's build ended. Nothing has to be registered: without a registration names are
// put between apostrophes and no row is marked. Registered functions are called on the GUI
// thread; tests register fakes and unregister them with an empty function.

#include <QString>

#include <functional>

namespace BuildServices {

using TypographicPunctuationLookup = std::function<bool()>;
void setTypographicPunctuationLookup(TypographicPunctuationLookup lookup);
// The text between U+2018 and U+2019 when typographic punctuation is on, else between
// apostrophes.
QString quoted(const QString &text);

// Marks an explorer row (as kept by ProjectElement::explorerItem) with refresh flags.
using ExplorerRefresher = std::function<void(void *explorerItem, int flags)>;
void setExplorerRefresher(ExplorerRefresher refresher);
void refreshExplorerItem(void *explorerItem, int flags);

} // namespace BuildServices
