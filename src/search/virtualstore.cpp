/*
 * Moves an open dialog between places. Each move ends in enterLocation, which replaces the current
 * place and its entries before it emits refreshVisuals. The histories are changed ahead of that
 * call, so listeners see place, entries and histories in step.
 */
#include "search/virtualstore.h"

#include "foundation/service.h"
#include "search/virtualplaces.h"

VirtualStore::VirtualStore() = default;

VirtualStore::~VirtualStore() = default;

void VirtualStore::enterLocation(const VirtualLocation &location)
{
    m_current = location;
    m_entries = Service<VirtualPlaces>::get().entries(location);
    emit refreshVisuals();
}

void VirtualStore::forward(const VirtualLocation &location)
{
    if (location.isSamePlace(m_current))
        return;
    // Leaving NoPlace, the state before the first place is entered, adds nothing to the back
    // history.
    if (m_current.kind != VirtualLocation::NoPlace)
        m_backHistory.prepend(m_current);
    m_forwardHistory.clear();
    enterLocation(location);
}

void VirtualStore::back()
{
    if (m_backHistory.isEmpty())
        return;
    // With C current and back history B, A, this leaves B current, A in the back history and C
    // last in the forward history.
    m_forwardHistory.append(m_current);
    enterLocation(m_backHistory.takeFirst());
}

void VirtualStore::forward()
{
    if (m_forwardHistory.isEmpty())
        return;
    m_backHistory.prepend(m_current);
    enterLocation(m_forwardHistory.takeLast());
}

void VirtualStore::forwardToComputer()
{
    // A list place has no folder, so the two-argument constructor is used and the places service
    // is not asked for one.
    forward(VirtualLocation(VirtualLocation::Computer, QString()));
}

void VirtualStore::forwardToRecentFiles()
{
    forward(VirtualLocation(VirtualLocation::RecentFiles, QString()));
}

void VirtualStore::forwardToRecentProjects()
{
    forward(VirtualLocation(VirtualLocation::RecentProjects, QString()));
}

void VirtualStore::forwardToAmbrel()
{
    forward(VirtualLocation(int(VirtualLocation::AmbrelFolder)));
}

void VirtualStore::forwardToHome()
{
    forward(VirtualLocation(int(VirtualLocation::Home)));
}

void VirtualStore::forwardToDesktop()
{
    forward(VirtualLocation(int(VirtualLocation::Desktop)));
}

void VirtualStore::forwardToDocuments()
{
    forward(VirtualLocation(int(VirtualLocation::Documents)));
}

void VirtualStore::forwardToPackages()
{
    forward(VirtualLocation(int(VirtualLocation::Packages)));
}

void VirtualStore::forwardToSamples()
{
    forward(VirtualLocation(int(VirtualLocation::Samples)));
}
