#pragma once

#include <QMap>
#include <QString>

#include <memory>

class EnvironmentPropertyValue;
class PropertyClass;

// The default state of a dock window in a perspective, from its placement text for that
// perspective: 1 (shown) for a text starting with "*", 2 (active) for "^", else 0 (hidden).
int defaultPerspectiveState(const QString &placement);

// The remembered state (enumeration "Hide", "Show", "Active") of the dock window with the given
// caption in a perspective, kept in the second store under
// "Environment/<caption>/Perspectives/<perspective>/State". Made on first use with the default
// that the placement text gives, and the same object for the rest of the run.
EnvironmentPropertyValue *perspectiveStateProperty(const QString &perspective,
                                                   const QString &caption,
                                                   const QString &placement);

// The window group that hosts the dock window with the given caption in a perspective (its
// object name), kept in the second store under
// "Environment/<caption>/Perspectives/<perspective>/Dock Site Host". Made on first use with the
// placement text's group (without its leading "*" or "^") as default; the same object for the
// rest of the run.
EnvironmentPropertyValue *
dockSiteHostProperty(const QString &perspective, const QString &caption, const QString &placement);

// Whether the dock window with the given caption shows its own tool bar, kept in the second
// store under "Environment/<caption>/Show Toolbar"; default "Yes". Made on first use.
EnvironmentPropertyValue *dockToolbarProperty(const QString &caption);

// Whether the tool bar with the given caption shows in a perspective: the Boolean setting
// "Environment/<caption> Toolbar/Perspectives/<perspective>/Show" of the group "Perspective
// Settings", kept in the second store. The first request decides its default.
EnvironmentPropertyValue *
toolbarShowProperty(const QString &caption, const QString &perspective, bool defaultShown);

// A setting of the window store under the name, of the type (PropertyClass::Type), with
// "(Internal)" texts and no default. Made on first use; the same object for the rest of the
// run, or until the environment restarts with a new settings object.
EnvironmentPropertyValue *internalWindowSetting(const QString &name, int type);

// Where the main window was on the screen when it last closed, kept in the second store under
// "Environment/Main Window/Geometry" ("left,top,width,height"); empty until then.
EnvironmentPropertyValue *mainWindowGeometryProperty();

// The per-perspective "shown" values of one window that can be shown per perspective:
// Booleans kept in the second store under "Environment/<name>/Perspectives/<perspective>",
// default "No", made on first use. The window keeps this object for its lifetime.
class PerspectiveProperties
{
public:
    explicit PerspectiveProperties(const QString &name);
    ~PerspectiveProperties();

    PerspectiveProperties(const PerspectiveProperties &) = delete;
    PerspectiveProperties &operator=(const PerspectiveProperties &) = delete;

    const QString &name() const { return m_name; }
    EnvironmentPropertyValue *perspectiveProperty(const QString &perspective);

private:
    struct Entry;
    QString m_name;
    QMap<QString, std::shared_ptr<Entry>> m_values;
};
