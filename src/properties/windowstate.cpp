/*
 * Hands out the remembered values behind dock windows, tool bars and the main window's geometry.
 * The free functions each build a setting name and a class for it, and go through internalValue,
 * which keeps the pairs in one map and makes a pair when its key is first asked for. Callers get
 * plain pointers that the map goes on owning. When the environment's settings object has been
 * replaced, the next request retires the old pair and makes a new one, so a pointer should be
 * asked for again rather than kept across a restart. PerspectiveProperties does similar work per
 * window, with a map of its own.
 */
#include "properties/windowstate.h"

#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"

#include <QPointer>

#include <map>
#include <vector>

namespace {

const QString internal = QStringLiteral("(Internal)");

// A class and the one value made on it; they live together. The value reads and writes the
// settings object it was made for: once that has gone (the environment restarted), a new value
// is made for the new one and the old one stays alive for whoever still holds it.
struct StateEntry
{
    // Declared before the value, so it is destroyed after it: the value was made with a plain
    // pointer to this class.
    std::unique_ptr<PropertyClass> propertyClass;
    std::unique_ptr<EnvironmentPropertyValue> value;
    // Turns null when the settings object is deleted, so a new object at the same address is not
    // taken for the old one.
    QPointer<EnvironmentSettings> settings;
};

// Entries are added here and not removed, which keeps pointers handed out earlier valid until the
// program ends.
std::vector<StateEntry> &retiredStates()
{
    static std::vector<StateEntry> retired;
    return retired;
}

// One map serves all callers of internalValue, so each kind of value needs keys that can't meet
// those of another; hence prefixes such as "host:", "toolbar:" and "setting:".
std::map<QString, StateEntry> &dockStates()
{
    static std::map<QString, StateEntry> states;
    return states;
}

} // namespace

int defaultPerspectiveState(const QString &placement)
{
    // The results are indexes into the states list of perspectiveStateProperty: "*Left" gives 1,
    // so "Show"; a plain "Left" or an empty text gives 0, so "Hide".
    if (placement.startsWith(QLatin1Char('*')))
        return 1;
    if (placement.startsWith(QLatin1Char('^')))
        return 2;
    return 0;
}

// The value kept under key, made with the class that make() returns on first use.
template<typename MakeClass>
EnvironmentPropertyValue *internalValue(const QString &key, MakeClass make)
{
    StateEntry &entry = dockStates()[key];
    // If both pointers are null the value stays in use; one made before there was a settings
    // object is replaced once there is one. The move leaves entry.value null, so the next test
    // makes the new pair in the same map slot.
    if (entry.value && entry.settings != environmentSettings)
        retiredStates().push_back(std::move(entry));
    if (!entry.value) {
        entry.propertyClass = make();
        entry.value = std::make_unique<EnvironmentPropertyValue>(entry.propertyClass.get(), 1);
        entry.settings = environmentSettings;
    }
    return entry.value.get();
}

EnvironmentPropertyValue *perspectiveStateProperty(const QString &perspective,
                                                   const QString &caption,
                                                   const QString &placement)
{
    // The key has the perspective first and the setting name has the caption first: "Debug" and
    // "Watch" give the key "Debug/Watch" but the name
    // "Environment/Watch/Perspectives/Debug/State". The lambda may capture by reference because it
    // runs, if at all, before internalValue returns. The placement counts just then; later calls
    // with another placement get the existing value.
    return internalValue(QStringLiteral("%1/%2").arg(perspective, caption), [&]() {
        const QStringList states{
                QStringLiteral("Hide"), QStringLiteral("Show"), QStringLiteral("Active")};
        return std::make_unique<PropertyClass>(
                QStringLiteral("Environment/%1/Perspectives/%2/State").arg(caption, perspective),
                internal,
                internal,
                internal,
                states.at(defaultPerspectiveState(placement)),
                internal,
                PropertyClass::Enumeration,
                states);
    });
}

EnvironmentPropertyValue *
dockSiteHostProperty(const QString &perspective, const QString &caption, const QString &placement)
{
    // The hosts have a map of their own: the key of a state is the same "%1/%2".
    const QString key = QStringLiteral("host:%1/%2").arg(perspective, caption);
    return internalValue(key, [&]() {
        QString host = placement;
        // Takes off one marker at most: "*Left" becomes "Left", the form in which a host is named.
        if (host.startsWith(QLatin1Char('*')) || host.startsWith(QLatin1Char('^')))
            host.remove(0, 1);
        return std::make_unique<PropertyClass>(
                QStringLiteral("Environment/%1/Perspectives/%2/Dock Site Host")
                        .arg(caption, perspective),
                internal,
                internal,
                internal,
                host,
                internal,
                PropertyClass::String);
    });
}

EnvironmentPropertyValue *
toolbarShowProperty(const QString &caption, const QString &perspective, bool defaultShown)
{
    const QString key = QStringLiteral("Environment/%1 Toolbar/Perspectives/%2/Show")
                                .arg(caption, perspective);
    // The full setting name doubles as the map key here, so no prefix is needed.
    return internalValue(key, [&] {
        return std::make_unique<PropertyClass>(
                key,
                QString(),
                QStringLiteral("Perspective Settings"),
                QStringLiteral("Show ") + caption + QStringLiteral(" Toolbar"),
                QStringLiteral("Show or hide the %1 toolbar in the %2 perspective")
                        .arg(caption, perspective),
                defaultShown,
                0);
    });
}

EnvironmentPropertyValue *internalWindowSetting(const QString &name, int type)
{
    return internalValue(QStringLiteral("setting:") + name, [&] {
        return std::make_unique<PropertyClass>(
                name, internal, internal, internal, QString(), internal, type);
    });
}

EnvironmentPropertyValue *mainWindowGeometryProperty()
{
    return internalWindowSetting(QStringLiteral("Environment/Main Window/Geometry"),
                                 PropertyClass::String);
}

EnvironmentPropertyValue *dockToolbarProperty(const QString &caption)
{
    return internalValue(QStringLiteral("toolbar:%1").arg(caption), [&]() {
        return std::make_unique<PropertyClass>(
                QStringLiteral("Environment/%1/Show Toolbar").arg(caption),
                internal,
                internal,
                internal,
                internal,
                true,
                0);
    });
}

struct PerspectiveProperties::Entry
{
    std::unique_ptr<PropertyClass> propertyClass;
    std::unique_ptr<EnvironmentPropertyValue> value;
};

PerspectiveProperties::PerspectiveProperties(const QString &name)
    : m_name(name)
{}

PerspectiveProperties::~PerspectiveProperties() = default;

EnvironmentPropertyValue *PerspectiveProperties::perspectiveProperty(const QString &perspective)
{
    // operator[] puts in a null pointer for a new perspective, which the test below then fills.
    // QMap needs values it can copy, which a shared_ptr is and a unique_ptr is not.
    std::shared_ptr<Entry> &entry = m_values[perspective];
    if (!entry) {
        entry = std::make_shared<Entry>();
        entry->propertyClass = std::make_unique<PropertyClass>(
                QStringLiteral("Environment/%1/Perspectives/%2").arg(m_name, perspective),
                internal,
                internal,
                internal,
                internal,
                false,
                0);
        entry->value = std::make_unique<EnvironmentPropertyValue>(entry->propertyClass.get(), 1);
    }
    return entry->value.get();
}
