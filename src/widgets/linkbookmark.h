#pragma once

#include <QPixmap>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

// What a link button knows of the bookmark it stands for: the location shown as its tool tip,
// its small icon, and the bookmark itself (as the bookmark layer stores it) for dragging.
struct LinkBookmark
{
    QString location;
    QPixmap icon;
    QVariant data;
};

// Dragging a bookmark away from a link button. The bookmark layer registers a starter that
// builds its drag object and runs a copy drag; without one a drag does nothing.
namespace LinkBookmarkDrag {

using Starter = std::function<void(QWidget *source, const LinkBookmark &bookmark)>;
void setStarter(Starter starter);
void start(QWidget *source, const LinkBookmark &bookmark);

} // namespace LinkBookmarkDrag
