#pragma once

#include "packages/help/helpservices.h"

class HelpContentsWindow;
class HelpSystem;

// The help services of the running environment: the help system's contents window answers
// for the trail and the selection of a page, and the help system reads its files again.
class HelpSystemServices : public HelpServices
{
public:
    HelpSystemServices(HelpSystem *system, HelpContentsWindow *window);

    QString homePage() const override;
    QStringList contentsTrail(const QString &absolutePath) const override;
    void syncContents(const QString &address) override;
    void reloadHelpSystem() override;

private:
    HelpSystem *m_system;
    HelpContentsWindow *m_window;
};
