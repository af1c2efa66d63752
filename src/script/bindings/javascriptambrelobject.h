#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "script/bindings/javascriptambrelhost.h"

class JavaScriptProcessObject;

// The environment's object for the scripts of the pages shown in its web views, which see it
// as the window object "ambrel". The web view that shows a page owns it and offers it only to
// the environment's own pages (generated pages and the installation's documentation); the main
// window makes it and connects the signals it raises.
//
// Page scripts are outside input: every method checks the kind of each argument and refuses a
// call with a wrong one (the user is told, nothing runs), files are readable only inside the
// folders the main window names, and XML is parsed only when it is small and has no inline
// document type. Files change only inside the folders the main window names for it, and only
// after the user allowed each change. The object offers nothing that changes settings or
// starts programs; installing packages goes through the package manager, which asks the user.
class JavaScriptAmbrelObject : public QObject
{
    Q_OBJECT

public:
    explicit JavaScriptAmbrelObject(QObject *parent = nullptr);
    ~JavaScriptAmbrelObject() override;

    // Larger texts are not parsed by formatXMLString, larger files not read.
    static constexpr int maximumXmlSize = 4 * 1024 * 1024;
    static constexpr qint64 maximumFileSize = 16 * 1024 * 1024;

    // The links of a package's documentation fragment: (target, title) pairs in order, the
    // target's quotes, single or double, removed.
    static QList<QPair<QString, QString>> documentedLinks(const QString &html);

    // Every method takes one argument more than it uses, excess: a page that passes more
    // arguments than a method has is refused, since the engine would drop them silently.

    // Asks the window that shows the page to close with the status as its result.
    Q_INVOKABLE void closeWindow(const QVariant &status, const QVariant &excess = QVariant());

    Q_INVOKABLE QString getAmbrelName(const QVariant &excess = QVariant());
    Q_INVOKABLE QString getAmbrelVersion(const QVariant &excess = QVariant());
    Q_INVOKABLE QString getEnvironmentSetting(const QVariant &name,
                                              const QVariant &excess = QVariant());
    Q_INVOKABLE QString getUserSetting(const QVariant &name, const QVariant &excess = QVariant());
    Q_INVOKABLE QString getSystemMacro(const QVariant &name, const QVariant &excess = QVariant());
    Q_INVOKABLE QString getGlobalMacro(const QVariant &name, const QVariant &excess = QVariant());
    Q_INVOKABLE QString replaceMacros(const QVariant &text, const QVariant &excess = QVariant());
    // Follows the address as a page link: checked, and refused when it may not be followed.
    Q_INVOKABLE void openURL(const QVariant &url, const QVariant &excess = QVariant());
    // The package manager with the packages (an array of names) chosen for installation.
    Q_INVOKABLE void installPackages(const QVariant &packageNames,
                                     const QVariant &excess = QVariant());
    Q_INVOKABLE QVariantList getPackageFiles(const QVariant &maximumItems,
                                             const QVariant &groupFilter = QString(),
                                             const QVariant &excess = QVariant());
    Q_INVOKABLE QString readFileToString(const QVariant &path,
                                         const QVariant &encoding = QStringLiteral("UTF-8"),
                                         const QVariant &excess = QVariant());
    Q_INVOKABLE bool fileExists(const QVariant &filename, const QVariant &excess = QVariant());
    Q_INVOKABLE QString formatXMLString(const QVariant &xml,
                                        const QVariant &indent = 2,
                                        const QVariant &doctype = QString(),
                                        const QVariant &excess = QVariant());

    // The recent lists, newest first: maps of "url", "title", "date" and "coarse_date"; a
    // maximum below 1 sets no limit.
    Q_INVOKABLE QVariantList getRecentSolutions(const QVariant &maximumItems,
                                                const QVariant &excess = QVariant());
    Q_INVOKABLE QVariantList getRecentFiles(const QVariant &maximumItems,
                                            const QVariant &excess = QVariant());

    // Modal boxes with one "OK" button; true when closed with it. The texts show as they are.
    Q_INVOKABLE bool showWarningMessageBox(const QVariant &heading,
                                           const QVariant &message = QString(),
                                           const QVariant &excess = QVariant());
    Q_INVOKABLE bool showErrorMessageBox(const QVariant &heading,
                                         const QVariant &message = QString(),
                                         const QVariant &excess = QVariant());
    // File dialogs: the user's choice, or empty when cancelled. A dialog given no folder starts
    // in the folder of the last choice.
    Q_INVOKABLE QString browseExistingDirectory(const QVariant &caption = QString(),
                                                const QVariant &dir = QString(),
                                                const QVariant &excess = QVariant());
    Q_INVOKABLE QString browseExistingFileName(const QVariant &caption = QString(),
                                               const QVariant &dir = QString(),
                                               const QVariant &filter = QString(),
                                               const QVariant &excess = QVariant());
    Q_INVOKABLE QStringList browseExistingFileNames(const QVariant &caption = QString(),
                                                    const QVariant &dir = QString(),
                                                    const QVariant &filter = QString(),
                                                    const QVariant &excess = QVariant());
    Q_INVOKABLE QString browseSaveFileName(const QVariant &caption = QString(),
                                           const QVariant &dir = QString(),
                                           const QVariant &filter = QString(),
                                           const QVariant &excess = QVariant());

    // The expression's value in the current frame of the debugged program; invalid (the page
    // sees null) while nothing is debugged or when the expression fails.
    Q_INVOKABLE QVariant evaluateDebuggerExpression(const QVariant &expression,
                                                    const QVariant &excess = QVariant());
    // Shows the code at the address (0 to 0xFFFFFFFF) while a program is debugged.
    Q_INVOKABLE void debugLocateToPC(const QVariant &address, const QVariant &excess = QVariant());

    Q_INVOKABLE int getAmbrelTargetNumber(const QVariant &excess = QVariant());
    Q_INVOKABLE QString getReleaseUpdateURL(const QVariant &excess = QVariant());
    Q_INVOKABLE QString getReleaseUpdateVersion(const QVariant &excess = QVariant());
    Q_INVOKABLE uint getNumberOfPackagesInstalled(const QVariant &excess = QVariant());
    // Installed packages with a newer version available: maps of "name", "title",
    // "version_available" and "version_installed"; a maximum below 1 sets no limit.
    Q_INVOKABLE QVariantList getPackageUpdates(const QVariant &maximumItems,
                                               const QVariant &excess = QVariant());
    // The package's description; an empty map for an unknown name.
    Q_INVOKABLE QVariantMap getPackageDetails(const QVariant &name,
                                              const QVariant &excess = QVariant());
    // The package manager with the packages (an array of names) chosen for updating.
    Q_INVOKABLE void updatePackages(const QVariant &packageNames,
                                    const QVariant &excess = QVariant());

    // Whether the installed version is older than the available one, part by part: the
    // majors as numbers, then minor, revision and build; a part unspecified on either side
    // ends the comparison as not older.
    static bool olderVersion(const JavaScriptAmbrelHost::Version &installed,
                             const JavaScriptAmbrelHost::Version &available);
    Q_INVOKABLE QString getSessionSetting(const QVariant &name,
                                          const QVariant &excess = QVariant());
    // Empty when no solution is loaded or its root has no such attribute.
    Q_INVOKABLE QString getSolutionAttribute(const QVariant &name,
                                             const QVariant &excess = QVariant());
    Q_INVOKABLE QString getActiveProject(const QVariant &excess = QVariant());

    // The names in a readable folder that match the filter (all for none, "." and ".."
    // included), sorted ignoring case.
    Q_INVOKABLE QStringList getDirectoryList(const QVariant &path,
                                             const QVariant &filter = QString(),
                                             const QVariant &excess = QVariant());
    // File changes: refused outside the writable folders, run only when the user allows them;
    // false when refused, declined or failed.
    Q_INVOKABLE bool writeStringToFile(const QVariant &path,
                                       const QVariant &str,
                                       const QVariant &encoding = QStringLiteral("UTF-8"),
                                       const QVariant &excess = QVariant());
    Q_INVOKABLE bool makeDirectory(const QVariant &dir, const QVariant &excess = QVariant());
    Q_INVOKABLE bool removeDirectory(const QVariant &dir, const QVariant &excess = QVariant());
    Q_INVOKABLE bool removeDirectoryAndContents(const QVariant &dir,
                                                const QVariant &excess = QVariant());
    Q_INVOKABLE bool removeFile(const QVariant &filename, const QVariant &excess = QVariant());

    // Changes of settings, macros and the solution, and commands: each runs only when the user
    // allows it.
    Q_INVOKABLE void setEnvironmentSetting(const QVariant &name,
                                           const QVariant &value,
                                           const QVariant &excess = QVariant());
    Q_INVOKABLE void setUserSetting(const QVariant &name,
                                    const QVariant &value,
                                    const QVariant &excess = QVariant());
    Q_INVOKABLE void removeUserSetting(const QVariant &name, const QVariant &excess = QVariant());
    Q_INVOKABLE void setSessionSetting(const QVariant &name,
                                       const QVariant &value,
                                       const QVariant &excess = QVariant());
    Q_INVOKABLE void removeSessionSetting(const QVariant &name,
                                          const QVariant &excess = QVariant());
    // An empty value removes the global macro.
    Q_INVOKABLE void setGlobalMacro(const QVariant &name,
                                    const QVariant &value,
                                    const QVariant &excess = QVariant());
    Q_INVOKABLE bool openSolution(const QVariant &filename, const QVariant &excess = QVariant());
    Q_INVOKABLE bool reloadSolution(const QVariant &excess = QVariant());
    // False when no solution is loaded.
    Q_INVOKABLE bool setSolutionAttribute(const QVariant &name,
                                          const QVariant &value,
                                          const QVariant &excess = QVariant());
    // Whether the project of that name is the active one afterwards.
    Q_INVOKABLE bool setActiveProject(const QVariant &name, const QVariant &excess = QVariant());
    // Fires the enabled command of that object name.
    Q_INVOKABLE void activateAction(const QVariant &name, const QVariant &excess = QVariant());

    Q_INVOKABLE QString getCurrentDeviceName(const QVariant &excess = QVariant());
    // The machine's Ethernet and wireless adapters: maps of "address" and "name"; with
    // globallyUnique only those whose address is globally unique.
    Q_INVOKABLE QVariantList getMACAddresses(const QVariant &globallyUnique,
                                             const QVariant &excess = QVariant());
    // Makes a process object that the page reaches as the global of that name (a plain
    // identifier). It starts only programs inside the folders the main window names for it,
    // each program once the user allowed it. Nothing happens when no web view shows the page.
    Q_INVOKABLE void createProcessObject(const QVariant &objectName,
                                         const QVariant &inheritEnvironment = false,
                                         const QVariant &excess = QVariant());
    JavaScriptProcessObject *processObject(const QString &name) const
    {
        return m_processObjects.value(name);
    }

    // The folder the next file dialog given no folder starts in.
    QString lastDirectory() const { return m_lastDirectory; }

signals:
    void environmentSettingChanged(const QString &name);
    void installedPackagesChanged();
    void recentSolutionsChanged();
    void closeWindowRequested(int status);
    void debugRunning();
    void debugStopped();
    void debugTerminalTextAppended(const QString &text);
    void terminalEmulatorTextAppended(const QString &text);
    void userSettingChanged(const QString &name, const QString &value);
    void sessionSettingChanged(const QString &name, const QString &value);
    // A process object was made for the page under the name; the web view adds it to the page.
    void processObjectCreated(const QString &name, QObject *object);
    // A call was refused: the text the user was shown.
    void callRefused(const QString &text);

private:
    // The argument as a text; false, with the call refused, for anything else.
    bool text(const char *method, const QVariant &value, QString *out);
    // False, with the call refused, when the page passed more arguments than the method has.
    bool fits(const char *method, const QVariant &excess);
    bool number(const char *method, const QVariant &value, int *out);
    bool packageNames(const char *method, const QVariant &value, QStringList *names);
    QVariantList recentList(const char *method,
                            const QVariant &maximumItems,
                            const QVariant &excess,
                            bool solutions);
    bool messageBox(const char *method,
                    int level,
                    const QVariant &heading,
                    const QVariant &message,
                    const QVariant &excess);
    enum class Browse { Directory, OpenFile, OpenFiles, SaveFile };
    QStringList browse(const char *method,
                       Browse kind,
                       const QVariant &caption,
                       const QVariant &dir,
                       const QVariant &filter,
                       const QVariant &excess);
    void refuse(const char *method, const QString &reason);
    // Whether the file lies inside a folder pages may read (change).
    bool readable(const QString &path) const;
    bool writable(const QString &path) const;
    // The path when it may be changed and the user allows the change; refused otherwise.
    bool
    allowedChange(const char *method, const QVariant &path, const QString &what, QString *file);
    // Asks the user whether the page may do what it asks with the path.
    bool userAllows(const QString &what, const QString &path);
    // Asks the user whether the page may make the change the format describes with the
    // page's texts.
    bool userAllowsChange(const QString &format, const QStringList &texts);
    // The name and the value as texts, the change allowed by the user.
    bool allowedSetting(const char *method,
                        const QVariant &name,
                        const QVariant *value,
                        const QString &format,
                        QString *nameText,
                        QString *valueText);

    bool mayStart(const QString &program);

    QString m_lastDirectory;
    QMap<QString, JavaScriptProcessObject *> m_processObjects;
    // The programs the user allowed this page to start.
    QStringList m_allowedPrograms;
};
