#include "properties/environmentlayoutsettings.h"

#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"

namespace {

// Owns the class and the value it was made for; the kit owns this object.
class EnvironmentLayoutValue : public KitServices::LayoutValue
{
public:
    EnvironmentLayoutValue(const KitServices::LayoutValueSpec &spec, EnvironmentSettings *settings)
        : m_class(spec.name,
                  spec.group,
                  spec.shortText,
                  spec.longText,
                  spec.defaultValue,
                  spec.page,
                  PropertyClass::String)
        , m_value(&m_class, spec.storeIndex, settings)
    {}

    QString value() const override { return m_value.effectiveText(); }
    void setValue(const QString &text) override { m_value.setValue(text); }

private:
    PropertyClass m_class;
    EnvironmentPropertyValue m_value;
};

} // namespace

std::unique_ptr<KitServices::LayoutValue>
EnvironmentLayoutSettings::createValue(const KitServices::LayoutValueSpec &valueSpec)
{
    if (!environmentSettings || valueSpec.storeIndex < 0
        || valueSpec.storeIndex >= EnvironmentSettings::StoreCount)
        return nullptr;
    return std::make_unique<EnvironmentLayoutValue>(valueSpec, environmentSettings);
}
