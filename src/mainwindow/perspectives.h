#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class EnvironmentPropertyValue;

// The named arrangements of the main window and what each one holds, as data: the built-in
// names, the user's, the perspective the window opens in, and the plan that lays the window
// out for one perspective from the remembered settings.
namespace Perspectives {

extern const char *const welcome;
extern const char *const standard;
extern const char *const debug;
extern const char *const hideDocks;

// "Welcome", "Standard" and "Debug", in that order.
QStringList builtInNames();
// The built-in names followed by the user's own (each once, none empty), and "Hide Docks"
// last when the window has a button for it.
QStringList names(const QStringList &userPerspectives, bool withHideDocks);

// The user's own perspectives: a string list kept under "Environment/User Perspectives".
EnvironmentPropertyValue *userPerspectivesProperty();
// The perspective the window was left in: "Environment/Main Window/Perspective".
EnvironmentPropertyValue *lastPerspectiveProperty();
// The perspective to open in: the one the window was left in when it still exists, else
// "Standard".
QString startPerspective(const QStringList &known);

} // namespace Perspectives

// How the main window looks in one perspective: a row per dock window (its group and state),
// per tool bar and per floating frame (shown or not). Compared as text in tests.
struct PerspectivePlan
{
    enum Kind { Dock, Toolbar, Hud };
    // The states of a dock window, as window groups take them.
    enum State { Hide = 0, Show = 1, Active = 2 };

    struct Row
    {
        Row(Kind kind, const QString &caption)
            : kind(kind)
            , caption(caption)
        {}

        Kind kind;
        QString caption;
        // Dock rows: the hosting group's object name and the state.
        QString group;
        int state = Hide;
        // Tool-bar and frame rows.
        bool shown = false;
    };

    QString perspective;
    QList<Row> rows;

    // One line per row: "dock <caption> -> <group> <Hide|Show|Active>", "toolbar <caption>
    // shown|hidden", "hud <name> shown|hidden".
    QString toText() const;
    static QString stateName(int state);
};

// Reads the remembered layout of a perspective into a plan. A remembered value that cannot be
// used (a group that no longer exists, a state that is none of the three) gives way to the
// window's default for that one value; everything else that was remembered is kept.
class PerspectiveStore
{
public:
    struct DockInput
    {
        QString caption;
        // The default placement in the perspective: the group's name, after "*" for shown or
        // "^" for active; empty when the window has no default place.
        QString placement;
    };
    struct FlagInput
    {
        QString caption;
        bool shown;
    };

    // The groups the window has, by object name; "Bottom" takes windows that have no place.
    explicit PerspectiveStore(const QStringList &groups);

    QString host(const QString &perspective, const DockInput &dock) const;
    // The group a placement names when the window has it, else "Bottom" (or the first group).
    QString fallbackGroup(const QString &placement) const;
    int state(const QString &perspective, const DockInput &dock) const;

    // The plan of the perspective for the dock windows; the tool bars and frames come with
    // their shown flags already read for the perspective.
    PerspectivePlan plan(const QString &perspective,
                         const QList<DockInput> &docks,
                         const QList<FlagInput> &toolBars = {},
                         const QList<FlagInput> &huds = {}) const;

private:
    QStringList m_groups;
};
