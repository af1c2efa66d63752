#pragma once

#include <QList>
#include <QtGlobal>

class Path;

// The bookmarks window's marks for an editor's lines: its rows of one file, each a 0-based
// line and the row's colour index (0 for a row without a flag colour). None by default.
class EditorBookmarkMarks
{
public:
    virtual ~EditorBookmarkMarks();

    struct Mark
    {
        int line = 0;
        int color = 0;
    };
    virtual QList<Mark> marks(const Path &file) const
    {
        Q_UNUSED(file)
        return {};
    }
};
