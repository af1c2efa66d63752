/*
 * Ties one index word to the pages it occurs on.
 */
#pragma once

#include "packages/help/helpindexpage.h"

#include <QList>
#include <QString>

struct HelpIndexWordList
{
    QString word;
    QList<HelpIndexPage> pages;
};
