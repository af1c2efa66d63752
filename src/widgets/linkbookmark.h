#pragma once

#include <QPixmap>
#include <QString>
#include <QVariant>

// What a link button knows of the bookmark it stands for: the location shown as its tool tip,
// its small icon, and the bookmark itself (as the bookmark layer stores it) for dragging
// (KitServices::BookmarkDrag).
struct LinkBookmark
{
    QString location;
    QPixmap icon;
    QVariant data;
};
