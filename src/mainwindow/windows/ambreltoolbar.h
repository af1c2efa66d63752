#pragma once

#include "compat/q3toolbar.h"

#include <QMap>
#include <QString>

class PropertyValue;

// The main window's tool bar. Its visibility is remembered per perspective: showing or hiding
// it stores the new state in its show option for the current perspective, unless recording
// is suppressed while a perspective lays the window out.
class AmbrelToolBar : public Q3ToolBar
{
    Q_OBJECT

public:
    AmbrelToolBar(const QString &caption, Q3MainWindow *mainWindow, const char *name);

    // Perspective name to the tool bar's show option there.
    QMap<QString, PropertyValue *> perspectiveShowOptions;

    // The option that shows the tool bar in the perspective, made on the first request with
    // that default: "Environment/<caption> Toolbar/Perspectives/<perspective>/Show".
    PropertyValue *showOption(const QString &perspective, bool defaultShown);

    // Set while visibility changes are not to be recorded.
    static bool suppressVisibilityRecording;

public slots:
    void toolbarVisibilityChanged(bool visible);
};

// The tool bar's show option for the perspective: the first request for a pair of tool bar
// and perspective decides the default.
PropertyValue *
perspectiveToolbarProperty(AmbrelToolBar *toolBar, const QString &perspective, bool defaultShown);
