/*
 * Holds one registered function for each thing the text log views ask of the layers above them; a
 * setter replaces it, the matching caller runs it, and an empty one, the state at the start,
 * counts as not registered.
 */
#include "output/textlogservices.h"

#include <utility>

namespace TextLogServices {

namespace {

SharedActionLookup &actionLookup()
{
    // Made at the first call, so a registration from another static object's constructor already
    // finds it.
    static SharedActionLookup lookup;
    return lookup;
}

FindDialogRunner &findRunner()
{
    static FindDialogRunner runner;
    return runner;
}

ClipboardNotifier &clipboardNotifier()
{
    static ClipboardNotifier notifier;
    return notifier;
}

} // namespace

void setSharedActionLookup(SharedActionLookup lookup)
{
    actionLookup() = std::move(lookup);
}

QAction *sharedAction(SharedAction action)
{
    return actionLookup() ? actionLookup()(action) : nullptr;
}

void setFindDialogRunner(FindDialogRunner runner)
{
    findRunner() = std::move(runner);
}

bool runFindDialog(FindInterface *target, QWidget *view)
{
    if (!findRunner())
        return false;
    findRunner()(target, view);
    return true;
}

void setClipboardNotifier(ClipboardNotifier notifier)
{
    clipboardNotifier() = std::move(notifier);
}

void notifyClipboardSet()
{
    if (clipboardNotifier())
        clipboardNotifier()();
}

} // namespace TextLogServices
