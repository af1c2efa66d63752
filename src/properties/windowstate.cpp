#include "properties/windowstate.h"

#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"

#include <map>

namespace {

const QString internal = QStringLiteral("(Internal)");

// A class and the one value made on it; they live together.
struct StateEntry
{
    std::unique_ptr<PropertyClass> propertyClass;
    std::unique_ptr<EnvironmentPropertyValue> value;
};

std::map<QString, StateEntry> &dockStates()
{
    static std::map<QString, StateEntry> states;
    return states;
}

} // namespace

int defaultPerspectiveState(const QString &placement)
{
    if (placement.startsWith(QLatin1Char('*')))
        return 1;
    if (placement.startsWith(QLatin1Char('^')))
        return 2;
    return 0;
}

EnvironmentPropertyValue *perspectiveStateProperty(const QString &perspective,
                                                   const QString &caption,
                                                   const QString &placement)
{
    const QString key = QStringLiteral("%1/%2").arg(perspective, caption);
    StateEntry &entry = dockStates()[key];
    if (!entry.value) {
        const QStringList states{
                QStringLiteral("Hide"), QStringLiteral("Show"), QStringLiteral("Active")};
        entry.propertyClass = std::make_unique<PropertyClass>(
                QStringLiteral("Environment/%1/Perspectives/%2/State").arg(caption, perspective),
                internal,
                internal,
                internal,
                states.at(defaultPerspectiveState(placement)),
                internal,
                PropertyClass::Enumeration,
                states);
        entry.value = std::make_unique<EnvironmentPropertyValue>(entry.propertyClass.get(), 1);
    }
    return entry.value.get();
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
