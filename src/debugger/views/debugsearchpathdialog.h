#pragma once

#include "foundation/pathmap.h"
#include "widgets/ambreldialog.h"

#include <QStringList>

class PathMapEdit;
class QCheckBox;
class QPathListEdit;

// Edits where the debugger looks for source files that are not where the program was built:
// the global and the session search paths, the session's file map and whether mapped root
// directories are tried for other files.
class DebugSearchPathDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    DebugSearchPathDialog(const QStringList &globalPaths,
                          const QStringList &sessionPaths,
                          const PathMap &pathMap,
                          bool useMatchingRoots,
                          QWidget *parent = nullptr,
                          const char *name = nullptr);

    QStringList globalSearchPaths() const;
    QStringList searchPaths() const;
    PathMap pathMap() const;
    bool useMatchingRoots() const;

    QPathListEdit *globalEdit() const { return m_globalEdit; }
    QPathListEdit *sessionEdit() const { return m_sessionEdit; }
    PathMapEdit *mapEdit() const { return m_mapEdit; }
    QCheckBox *rootsBox() const { return m_rootsBox; }

private:
    QPathListEdit *m_globalEdit;
    QPathListEdit *m_sessionEdit;
    PathMapEdit *m_mapEdit;
    QCheckBox *m_rootsBox;
};
