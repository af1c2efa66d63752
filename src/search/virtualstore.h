#pragma once

#include "foundation/matchiterator.h"
#include "search/virtuallocation.h"

#include <QList>
#include <QObject>

// The place an open dialog shows, the entries listed there, and the back and forward history
// of places, as a web browser keeps them. The entries come from the places service
// (Service<VirtualPlaces>) and are rebuilt on every change of place.
class VirtualStore : public QObject
{
    Q_OBJECT

public:
    VirtualStore();
    ~VirtualStore() override;

    const VirtualLocation &current() const { return m_current; }
    const QList<MatchData> &entries() const { return m_entries; }
    // The most recent first.
    const QList<VirtualLocation> &backHistory() const { return m_backHistory; }
    // The most recent last.
    const QList<VirtualLocation> &forwardHistory() const { return m_forwardHistory; }

    // Makes the place current and lists its entries, without touching the histories; then
    // refreshVisuals(). The owner enters its first place this way.
    void enterLocation(const VirtualLocation &location);
    // Goes to a new place, remembering the current one in the back history and forgetting the
    // forward history. Going to the place the store is on (same kind, same canonical folder)
    // does nothing.
    void forward(const VirtualLocation &location);

public slots:
    // Steps back to the most recent place of the back history, if any.
    void back();
    // Steps forward to the most recent place of the forward history, if any.
    void forward();

    // Go to the fixed places.
    void forwardToComputer();
    void forwardToRecentFiles();
    void forwardToRecentProjects();
    void forwardToAmbrel();
    void forwardToHome();
    void forwardToDesktop();
    void forwardToDocuments();
    void forwardToPackages();
    void forwardToSamples();

signals:
    // After every change of place, also when the new place lists nothing.
    void refreshVisuals();

private:
    VirtualLocation m_current;
    QList<MatchData> m_entries;
    QList<VirtualLocation> m_backHistory;
    QList<VirtualLocation> m_forwardHistory;
};
