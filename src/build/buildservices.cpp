/*
 * Chooses the quotation marks around names in build messages, asking the registered punctuation
 * service on each call, with apostrophes as the default.
 */
#include "build/buildservices.h"

#include "foundation/service.h"

#include <QChar>

namespace BuildServices {

Punctuation::~Punctuation() = default;

bool Punctuation::typographic() const
{
    return false;
}

QString quoted(const QString &text)
{
    if (Service<Punctuation>::get().typographic())
        return QChar(0x2018) + text + QChar(0x2019);
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace BuildServices
