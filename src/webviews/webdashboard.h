#pragma once

#include "webviews/ambrelwebview.h"

class QUrl;

// The web view of the dashboard: its clicked links go to the main window's link handling,
// local files as plain paths.
class WebDashboard : public AmbrelWebView
{
    Q_OBJECT

public:
    explicit WebDashboard(QWidget *parent = nullptr);
    ~WebDashboard() override;

public slots:
    // The dashboard's page fills itself; these have nothing to add.
    void populatePackages() {}
    void populateSoftwareUpdates() {}
    void populateTasks() {}
    void urlLinkClicked(const QUrl &address);
};
