#pragma once

#include <QtGlobal>

class Path;

// Hears that an editor wrote its own file (save and save as, not a copy), so that the
// explorer's source-control view can bring the file's status up to date. The start-up
// registers the explorer's listener; the default hears nothing.
class EditorSaveNotices
{
public:
    virtual ~EditorSaveNotices();
    virtual void fileSaved(const Path &file) { Q_UNUSED(file) }
};
