#include "build/buildservices.h"

#include <QChar>

#include <utility>

namespace BuildServices {

namespace {

TypographicPunctuationLookup &punctuationLookup()
{
    static TypographicPunctuationLookup lookup;
    return lookup;
}

ExplorerRefresher &explorerRefresher()
{
    static ExplorerRefresher refresher;
    return refresher;
}

} // namespace

void setTypographicPunctuationLookup(TypographicPunctuationLookup lookup)
{
    punctuationLookup() = std::move(lookup);
}

QString quoted(const QString &text)
{
    if (punctuationLookup() && punctuationLookup()())
        return QChar(0x2018) + text + QChar(0x2019);
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

void setExplorerRefresher(ExplorerRefresher refresher)
{
    explorerRefresher() = std::move(refresher);
}

void refreshExplorerItem(void *explorerItem, int flags)
{
    if (explorerItem && explorerRefresher())
        explorerRefresher()(explorerItem, flags);
}

} // namespace BuildServices
