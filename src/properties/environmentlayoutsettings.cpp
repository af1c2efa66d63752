/*
 * Backs the widget kit's layout values with environment settings. createValue() checks the
 * definition and wraps it in an object that holds a string property class and a value built on it;
 * the kit then reads and writes through that wrapper.
 */
#include "properties/environmentlayoutsettings.h"

#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"

namespace {

// Owns the class and the value it was made for; the kit owns this object.
class EnvironmentLayoutValue : public KitServices::LayoutValue
{
public:
    EnvironmentLayoutValue(const KitServices::LayoutValueDefinition &definition,
                           EnvironmentSettings *settings)
        : m_class(definition.name,
                  definition.group,
                  definition.shortText,
                  definition.longText,
                  definition.defaultValue,
                  definition.page,
                  PropertyClass::String)
        , m_value(&m_class, definition.storeIndex, settings)
    {}

    QString value() const override { return m_value.effectiveText(); }
    void setValue(const QString &text) override { m_value.setValue(text); }

private:
    // Must stay declared before m_value, which is given its address: the class is then built first
    // and destroyed last.
    PropertyClass m_class;
    EnvironmentPropertyValue m_value;
};

} // namespace

std::unique_ptr<KitServices::LayoutValue>
EnvironmentLayoutSettings::createValue(const KitServices::LayoutValueDefinition &valueDefinition)
{
    // Accepts store indices from 0 to StoreCount - 1; -1 or StoreCount itself yields null.
    if (!environmentSettings || valueDefinition.storeIndex < 0
        || valueDefinition.storeIndex >= EnvironmentSettings::StoreCount)
        return nullptr;
    return std::make_unique<EnvironmentLayoutValue>(valueDefinition, environmentSettings);
}
