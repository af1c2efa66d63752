#pragma once

// What the search tests share: an environment with its option table on temporary stores, and
// fakes of the services the search windows take from above.

#include "foundation/path.h"
#include "foundation/service.h"
#include "properties/environmentsettings.h"
#include "search/searchmainwindow.h"
#include "search/virtuallocation.h"
#include "search/virtualplaces.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// The environment's options on stores in a temporary folder, for the life of the object.
class SearchEnvironment
{
public:
    SearchEnvironment()
    {
        m_settings = std::make_unique<EnvironmentSettings>(
                Path(m_dir.filePath(QStringLiteral("environment.xml"))),
                Path(m_dir.filePath(QStringLiteral("windows.xml"))));
        m_previous = environmentSettings;
        environmentSettings = m_settings.get();
        m_settings->makeOptionTable();
    }
    ~SearchEnvironment() { environmentSettings = m_previous; }

    EnvironmentPropertyValue *option(int position) const { return m_settings->option(position); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    EnvironmentSettings *m_previous = nullptr;
};

// Records what the search windows ask of the main window.
class FakeSearchMainWindow : public NullSearchMainWindow
{
public:
    void hideActiveMenu() override { ++menusHidden; }
    void openFile(const Path &file) override { openedFiles << file.filePath(); }

    int menusHidden = 0;
    QStringList openedFiles;
    Service<SearchMainWindow>::Registration registration{this};
};

// Places with entries given by the test; every other place is served by the default.
class FakeVirtualPlaces : public VirtualPlaces
{
public:
    QList<MatchData> entries(const VirtualLocation &location) const override
    {
        if (listed.contains(location.kind))
            return listed.value(location.kind);
        return VirtualPlaces::entries(location);
    }
    void runOpenDialog(QWidget *parent) override
    {
        ++openDialogs;
        openDialogParent = parent;
    }

    QMap<int, QList<MatchData>> listed;
    int openDialogs = 0;
    QPointer<QWidget> openDialogParent;
    Service<VirtualPlaces>::Registration registration{this};
};

// An entry as the places list it: the shown text and the full path.
inline MatchData placeEntry(const QString &text, const QString &name = QString())
{
    MatchData entry;
    entry.text = text;
    entry.name = name;
    return entry;
}
