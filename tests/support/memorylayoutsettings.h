#pragma once

// Layout memory kept in a map, as the environment settings keep it: register one with
// Service<KitServices::Settings> and look at what the kit stored and which values it asked for.

#include "widgets/kitservices.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class MemoryLayoutSettings : public KitServices::Settings
{
public:
    QMap<QString, QString> store;
    QList<KitServices::LayoutValueDefinition> definitions;

    std::unique_ptr<KitServices::LayoutValue>
    createValue(const KitServices::LayoutValueDefinition &valueDefinition) override
    {
        definitions.append(valueDefinition);
        return std::make_unique<Value>(this, valueDefinition.name);
    }

private:
    class Value : public KitServices::LayoutValue
    {
    public:
        Value(MemoryLayoutSettings *owner, const QString &name)
            : m_owner(owner)
            , m_name(name)
        {}
        QString value() const override { return m_owner->store.value(m_name); }
        void setValue(const QString &text) override { m_owner->store.insert(m_name, text); }

    private:
        MemoryLayoutSettings *m_owner;
        QString m_name;
    };
};
