#pragma once

#include "foundation/service.h"
#include "widgets/kitservices.h"

#include <functional>
#include <utility>

// The GUI builder's message table as a function, registered with the kit for the life of the
// object (the previous table comes back afterwards).
class MessageTableFake : public KitServices::MessageTable
{
public:
    using Lookup = std::function<QString(const QString &key)>;

    explicit MessageTableFake(Lookup lookup)
        : m_lookup(std::move(lookup))
    {}

    QString message(const QString &key) const override { return m_lookup(key); }

private:
    Lookup m_lookup;
    Service<KitServices::MessageTable>::Registration m_registration{this};
};
