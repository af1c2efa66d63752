#pragma once

#include "properties/ambreldockwindow.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class DashboardFeeds;
class DisclosurePanel;
class PackageUpdateButton;
class QAction;
class QLabel;
class QVBoxLayout;
class TitleLabel;

// One region of the dashboard: its container, the layout each fill makes anew, and what the
// last fill made, which the next fill deletes.
class DashboardSection
{
public:
    DashboardSection(QWidget *parent, const QString &heading);

    // Deletes what the last fill made and gives the container a new layout with margin 5.
    void reset();
    // Keeps a made widget for the next reset.
    template<typename T>
    T *keep(T *widget)
    {
        made.append(widget);
        return widget;
    }

    QWidget *container = nullptr;
    QVBoxLayout *layout = nullptr;
    QList<QPointer<QWidget>> made;
    TitleLabel *heading = nullptr;
};

// The greeting window: links to open or create a project, pinned and recent projects grouped
// by age, example projects from installed packages, pinned links and the software-updates
// panel. Every link emits linkClicked(QString); the dashboard opens nothing itself. The main
// window docks it.
class Dashboard : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit Dashboard(QWidget *parent = nullptr);
    ~Dashboard() override;

    DashboardSection *favoritesSection() const { return m_favorites.get(); }
    DashboardSection *projectsSection() const { return m_projects.get(); }
    DashboardSection *updatesSection() const { return m_updates.get(); }
    // The panels of the last fills, in order.
    QList<DisclosurePanel *> panels(const DashboardSection *section) const;
    int favoritesFills() const { return m_favoritesFills; }
    // The newest items of the followed feeds, below the pinned links.
    DashboardFeeds *feeds() const { return m_feeds; }

    // A newer release: its version text and download address (empty when none is known).
    QString releaseVersion;
    QString releaseDownloadUrl;
    QPointer<PackageUpdateButton> releaseUpdateButton;
    // What "Manage projects" activates and the window manageFeeds() brings forward; set by
    // the main window.
    QPointer<QAction> manageProjectsAction;
    QPointer<QWidget> feedsWindow;

signals:
    void linkClicked(const QString &address);
    // A news item's address: it came with a downloaded feed.
    void feedLinkClicked(const QString &address);

public slots:
    void populatePackages() {}
    void populateSoftwareUpdates();
    void populateTasks() {}
    void newsFeedsUpdated() {}
    void linkClicked();
    void projectClicked();
    void updateClicked();
    void drevonUpdateClicked();
    void populateProjects();
    void populateFavorites();
    void favoritesChanged();
    void manageFeeds();

private:
    DisclosurePanel *addPanel(DashboardSection &section, const QString &title);
    void setCount(DisclosurePanel *panel, int count);

    std::unique_ptr<DashboardSection> m_updates;
    std::unique_ptr<DashboardSection> m_projects;
    std::unique_ptr<DashboardSection> m_favorites;
    DashboardFeeds *m_feeds = nullptr;
    int m_favoritesFills = 0;
};
