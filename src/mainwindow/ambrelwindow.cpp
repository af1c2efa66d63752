// The main window's construction: the frame of window groups, the actions, menus and tool
// bars from the GUI description, the status bar and the dock windows in their places.
#include "mainwindow/ambrelwindow.h"

#include "codemodel/codemodel.h"
#include "compat/q3action.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/watchwindow.h"
#include "editors/bookmarkswindow.h"
#include "editors/codeedit.h"
#include "editors/edit.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelcancelexception.h"
#include "mainwindow/buildcommandsstate.h"
#include "mainwindow/commandkeys.h"
#include "mainwindow/crashtestkeys.h"
#include "mainwindow/debugintegration.h"
#include "mainwindow/dockplacements.h"
#include "mainwindow/gdbdebugsession.h"
#include "mainwindow/perspectivecontroller.h"
#include "mainwindow/perspectives.h"
#include "mainwindow/ports/mainwindowports.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/ambreltoolbar.h"
#include "mainwindow/windows/hud.h"
#include "mainwindow/windows/toolbarwrap.h"
#include "mainwindow/windows/windowaction.h"
#include "mainwindow/windows/windowgroup.h"
#include "mainwindow/windows/windowlisting.h"
#include "mainwindow/windows/windowselector.h"
#include "mainwindow/windows/windowswindow.h"
#include "output/buildlog.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "output/outputwindow.h"
#include "output/programconsole.h"
#include "output/terminalemulatorwindow.h"
#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpsystem.h"
#include "packages/news/dashboard.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "properties/aboutdialog.h"
#include "properties/ambrelaction.h"
#include "properties/ambreldockwindow.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/guibuilder.h"
#include "properties/windowstate.h"
#include "search/findwindow.h"
#include "search/outlinewindow.h"
#include "search/referenceswindow.h"
#include "search/sourcebrowserwindow.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelsplitter.h"
#include "widgets/embeddedimages.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/textformatting.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDomElement>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPointer>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <utility>

AmbrelWindow *mainWindow = nullptr;

namespace {

const char actionsDefinition[] = "MainActions";
const char menuDefinition[] = "MainMenu";

QDomElement findDefinition(const QDomNode &first, const QString &name)
{
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (element.isNull())
            continue;
        if (element.tagName().startsWith(QLatin1String("define"))
            && element.attribute(QStringLiteral("name")) == name)
            return element;
        const QDomElement inner = findDefinition(element.firstChild(), name);
        if (!inner.isNull())
            return inner;
    }
    return QDomElement();
}

QList<QDomElement> toolbarDefinitions(const QDomNode &first)
{
    QList<QDomElement> found;
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (element.isNull())
            continue;
        if (element.tagName() == QLatin1String("define_toolbar"))
            found.append(element);
        else
            found += toolbarDefinitions(element.firstChild());
    }
    return found;
}

// Fails the process on purpose, for the crash reporter's test: the compiler may not see
// through the volatile pointer, so the write really happens. A sanitizer build leaves it
// uninstrumented, so that the fault reaches the crash handling as it does for a user.
__attribute__((noinline, no_sanitize("address", "undefined"))) void crashTestFault()
{
    volatile int *volatile nowhere = nullptr;
    *nowhere = 1;
}

class CrashThread : public QThread
{
public:
    CrashThread() { setObjectName(QStringLiteral("CrashThread")); }

protected:
    void run() override
    {
        msleep(1000);
        crashTestFault();
    }
};

// The picture of that name in the desktop's icon theme; none without a theme or a name.
QIcon themedIcon(const QString &name)
{
    if (name.isEmpty() || !EmbeddedImages::useIconTheme())
        return QIcon();
    return QIcon::fromTheme(name);
}

} // namespace

AmbrelWindow::AmbrelWindow(const Options &options)
    : Q3MainWindow(nullptr, "AmbrelWindow")
    , m_crashTests(options.crashTests)
{
    mainWindow = this;
    setWindowTitle(QString::fromLatin1(productFullName()));
    int logoLength = 0;
    const uchar *logo = productLogoPng(logoLength);
    QPixmap logoPicture;
    if (logoPicture.loadFromData(logo, uint(logoLength)))
        setWindowIcon(QIcon(logoPicture));
    // A window that went away in the middle of a layout change left nothing recorded.
    WindowGroups::applyingPerspective = false;
    AmbrelToolBar::suppressVisibilityRecording = false;
    // The window opens in the perspective it was left in, unless the start asks for another.
    const QStringList perspectives = knownPerspectives();
    if (perspectives.contains(options.startPerspective)) {
        WindowGroups::setCurrentPerspective(options.startPerspective);
        if (environmentSettings)
            Perspectives::lastPerspectiveProperty()->setValue(options.startPerspective);
    } else {
        WindowGroups::setCurrentPerspective(Perspectives::startPerspective(perspectives));
    }
    setDockSiteTable(&DockPlacements::placement);
    m_actionParent = new QObject(this);
    m_actionParent->setObjectName(QStringLiteral("main-window-actions"));
    buildStatusBar();
    buildFrame();
    // The lower layers reach the window from here on: the dock windows made below ask it.
    registerPorts();
    registerFileTypes();
    buildActions(options.guiDescriptionFile);
    buildMenusAndToolBars();
    // The actions that show an option's state exist now.
    applyStatusBarOptions();
    // The crash-test commands exist only for a start that asked for them.
    for (const char *name : {"Crash Test", "Crash Test In Thread"}) {
        if (auto *action = qobject_cast<Q3Action *>(actionDictionary().find(QLatin1String(name))))
            action->setVisible(m_crashTests);
    }
    attachStepMenus();
    attachToolbarMenu();
    attachSourceControlMenu();
    buildConfigurationControls();
    buildDockWindows(options.deferHiddenWindows);
    buildBuildCommands();
    buildClockField();
    // The status bar's target device follows the project's properties.
    if (ProjectSystem *system = ProjectSystem::instance()) {
        connect(system, &ProjectSystem::propertyChanged, this, [this](ProjectElement *element) {
            refreshProperties(ProjectWindow::itemOf(element), nullptr);
        });
    }
    // The build status and the time fields exist now too.
    applyStatusBarOptions();
    restoreLayout();
    refreshWindowActions(nullptr);
    // Without a solution the commands that act on one start disabled.
    updateDebugActions();
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->updateSourceControlActions();
    resetRecordingActions();
    // The keys of the commands that no menu or tool bar shows.
    CommandKeys::holdCommands(this, programActionAnchor());
    // A description that does not read leaves the window with what did; the reasons go to the
    // log.
    for (const QString &error : qAsConst(m_guiErrors))
        qWarning("%s", qPrintable(error));
    placeOnScreen();
    // The tool bars' lines are laid out for that size before the first showing, so that the
    // splitters are restored into the room that stays.
    if (auto *wrap = findChild<ToolBarWrap *>())
        wrap->fit();
}

// Where the window was when it last closed, when that is still on a screen; else most of the
// screen it opens on.
void AmbrelWindow::placeOnScreen()
{
    const QRect available = QGuiApplication::primaryScreen()
                                    ? QGuiApplication::primaryScreen()->availableGeometry()
                                    : QRect(0, 0, 1280, 860);
    const EnvironmentPropertyValue *saved
            = environmentSettings ? mainWindowGeometryProperty() : nullptr;
    const QRect rect = saved && !saved->value().isEmpty() ? saved->toRect() : QRect();
    if (rect.isValid() && rect.width() >= 200 && rect.height() >= 150
        && available.intersects(rect)) {
        setGeometry(rect);
        return;
    }
    const QSize size = (available.size() * 0.9).boundedTo(QSize(1600, 1000));
    resize(size);
    move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

void AmbrelWindow::showEditorFields(Edit *editor)
{
    m_caretPositionField->setText(editor ? editor->statusText() : QStringLiteral("(No editor)"));
    // Typing over or inserting means nothing without an editor to type into.
    m_insertModeField->setText(!editor                       ? QString()
                               : CodeEdit::isOverwriteMode() ? QStringLiteral("OVR")
                                                             : QStringLiteral("INS"));
    m_readOnlyField->setText(!editor                ? QString()
                             : editor->isReadOnly() ? QStringLiteral("R/O")
                                                    : QStringLiteral("R+W"));
}

AmbrelWindow::~AmbrelWindow()
{
    // Tool bars hidden on the way out were not hidden by the user.
    AmbrelToolBar::suppressVisibilityRecording = true;
    // The focus moves while the window's parts go: the commands no longer follow it.
    disconnect(qApp, &QApplication::focusChanged, m_commandStateTimer, nullptr);
    disconnect(qApp, &QGuiApplication::focusWindowChanged, this, nullptr);
    if (environmentSettings)
        disconnect(environmentSettings, &EnvironmentSettings::settingChanged, this, nullptr);
    m_displayEnabled = false;
    // A debugging session ends with the window, before the windows that show its data.
    if (m_debugSession)
        endDebugSession(QString(), 0, false);
    // Editors go first, while the window's services still answer their destructors.
    for (Edit *editor : editorList())
        delete dynamic_cast<QWidget *>(editor);
    // The other documents too: their going is reported to this window, which must still be
    // whole to hear it.
    for (const QPointer<QWidget> &document : std::exchange(m_documents, {}))
        delete document.data();
    for (const QPointer<QWidget> &window : qAsConst(m_borrowedWindows)) {
        if (!window)
            continue;
        if (WindowGroup *group = windowGroup(window))
            group->undock(window);
        window->hide();
        window->setParent(nullptr);
    }
    withdrawPorts();
    setDockSiteTable(nullptr);
    actionTable().clear();
    if (mainWindow == this)
        mainWindow = nullptr;
}

void AmbrelWindow::buildStatusBar()
{
    m_statusBar = new AmbrelStatusBar(this);
    setStatusBar(m_statusBar);
    // The active project's target device; empty without one.
    m_targetDeviceField = new QLabel(m_statusBar);
    m_targetDeviceField->setObjectName(QStringLiteral("target-device"));
    m_targetDeviceField->setToolTip(QStringLiteral("The active project's target device"));
    m_caretPositionField = new QLabel(m_statusBar);
    m_caretPositionField->setObjectName(QStringLiteral("caret-position"));
    m_caretPositionField->setMinimumWidth(m_caretPositionField->fontMetrics().horizontalAdvance(
            QStringLiteral("Ln 99999, Col 999")));
    // Empty until an editor is there to type into.
    m_insertModeField = new QLabel(m_statusBar);
    m_insertModeField->setObjectName(QStringLiteral("insert-mode"));
    m_readOnlyField = new QLabel(m_statusBar);
    m_readOnlyField->setObjectName(QStringLiteral("read-only"));
    for (QLabel *field :
         {m_targetDeviceField, m_caretPositionField, m_insertModeField, m_readOnlyField})
        addStatusField(field);
    m_targetFrameTimer = new QTimer(this);
    m_targetFrameTimer->setSingleShot(true);
    m_targetFrameTimer->setInterval(0);
    connect(m_targetFrameTimer, &QTimer::timeout, this, &AmbrelWindow::updateTargetFrame);
    connect(m_statusBar,
            &AmbrelStatusBar::contextMenuRequested,
            this,
            &AmbrelWindow::showStatusBarMenu);
    if (environmentSettings) {
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &AmbrelWindow::settingChanged);
    }
    settingChanged(QString());
    // The commands follow the focus, once the change is over: a widget that loses the focus
    // may be in the middle of going away.
    m_commandStateTimer = new QTimer(this);
    m_commandStateTimer->setSingleShot(true);
    m_commandStateTimer->setInterval(0);
    connect(m_commandStateTimer, &QTimer::timeout, this, qOverload<>(&AmbrelWindow::updateGUI));
    connect(qApp, &QApplication::focusChanged, m_commandStateTimer, qOverload<>(&QTimer::start));
    // The code navigation commands follow the code model, which is busy now and then.
    if (CodeModel *model = Service<CodeModel>::registered())
        connect(model, &CodeModel::answered, m_commandStateTimer, qOverload<>(&QTimer::start));
    // Back from another program (none of the program's windows had the focus, now one has):
    // every editor looks whether its file changed meanwhile. The X11 platform does not report
    // the application's state, only the focus window.
    connect(qApp,
            &QGuiApplication::focusWindowChanged,
            this,
            [this, away = false](QWindow *now) mutable {
                if (now && away && m_displayEnabled) {
                    QTimer::singleShot(0, this, &AmbrelWindow::refreshEditors);
                    // The files' source-control states may have changed too.
                    if (ProjectWindow *explorer = ProjectWindow::instance())
                        QTimer::singleShot(0, explorer, &ProjectWindow::recheckSourceControlStatus);
                }
                away = now == nullptr;
            });
}

// A field at the end of the status bar's permanent ones.
void AmbrelWindow::addStatusField(QLabel *field)
{
    field->setAlignment(Qt::AlignCenter);
    field->setContentsMargins(6, 0, 6, 0);
    m_statusBar->addPermanentWidget(field);
}

// The time of day, at the far end of the status bar: it wakes at each whole minute while it is
// shown.
void AmbrelWindow::buildClockField()
{
    m_timeField = new QLabel(m_statusBar);
    m_timeField->setObjectName(QStringLiteral("time"));
    addStatusField(m_timeField);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setSingleShot(true);
    connect(m_clockTimer, &QTimer::timeout, this, &AmbrelWindow::updateTimeField);
}

// Explorer and windows list on the left, editors in the centre above the output, outline on
// the right; the opposite editor group beside the first shows only while it holds editors.
void AmbrelWindow::buildFrame()
{
    // The splitters keep their sizes per perspective.
    auto *mainSplitter = new AmbrelSplitter(Qt::Horizontal, this, "main-splitter");
    mainSplitter->setPerKeyMode(true);
    m_mainSplitter = mainSplitter;
    auto *left = new WindowGroup(m_mainSplitter, "Left", true);
    auto *centre = new AmbrelSplitter(Qt::Vertical, m_mainSplitter, "centre-splitter");
    centre->setPerKeyMode(true);
    auto *editors = new AmbrelSplitter(Qt::Horizontal, centre, "editor-splitter");
    editors->setPerKeyMode(true);
    m_editorGroup = new WindowGroup(editors, "Edit", false);
    m_editorGroup->setEmptyHint(
            tr("No file is open\n\nOpen a file with File > Open File (Ctrl+O), a solution with "
               "File > Open Solution (Ctrl+Shift+O), or the solution you had open last with "
               "File > Open Last."));
    m_oppositeEditorGroup = new WindowGroup(editors, "EditRight", true);
    auto *bottom = new WindowGroup(centre, "Bottom", true);
    auto *right = new WindowGroup(m_mainSplitter, "Right", true);
    m_dockSites = {left, right, bottom, m_editorGroup, m_oppositeEditorGroup};
    centre->setStretchFactor(0, 3);
    centre->setStretchFactor(1, 1);
    m_mainSplitter->setStretchFactor(0, 1);
    m_mainSplitter->setStretchFactor(1, 4);
    m_mainSplitter->setStretchFactor(2, 1);
    m_mainSplitter->setSizes({330, 800, 270});
    centre->setSizes({560, 220});
    setCentralWidget(m_mainSplitter);
}

WindowGroup *AmbrelWindow::dockSite(const QString &name) const
{
    for (WindowGroup *group : m_dockSites) {
        if (group->objectName() == name)
            return group;
    }
    // A floating frame's group.
    for (HUD *hud : HUD::framesOf(this)) {
        for (WindowGroup *group : hud->groups()) {
            if (group->objectName() == name)
                return group;
        }
    }
    return nullptr;
}

WindowsWindow *AmbrelWindow::windowsWindow() const
{
    return m_windowsWindow;
}

BuildLog *AmbrelWindow::mainBuildLog() const
{
    return m_buildLog;
}

OutputWindow *AmbrelWindow::outputWindow() const
{
    return m_outputWindow;
}

void AmbrelWindow::registerPorts()
{
    m_ports = std::make_unique<MainWindowPorts::Ports>(this);
}

void AmbrelWindow::withdrawPorts()
{
    m_ports.reset();
}

QString AmbrelWindow::currentPerspective() const
{
    return WindowGroups::currentPerspective();
}

void AmbrelWindow::buildActions(const QString &guiDescriptionFile)
{
    if (!guiBuilder)
        return;
    if (!guiDescriptionFile.isEmpty()) {
        QString error;
        if (!guiBuilder->loadDescription(guiDescriptionFile, &error))
            m_guiErrors.append(error);
    }
    const QDomElement definition = findDefinition(guiBuilder->description().firstChild(),
                                                  QString::fromLatin1(actionsDefinition));
    actionTable().clear();
    QList<QAction *> crashTests;
    // The window's methods by signature, the most derived class's last: two hundred commands
    // each name one.
    QHash<QByteArray, int> methods;
    for (int i = 0; i < metaObject()->methodCount(); ++i)
        methods.insert(metaObject()->method(i).methodSignature(), i);
    for (const ActionTable::Row &row : ActionTable::readRows(definition, &m_guiErrors)) {
        auto *existing = qobject_cast<AmbrelAction *>(actionDictionary().find(row.name));
        if (existing && row.slot.isEmpty()) {
            // The editors' commands have no pictures of their own: tool bars want one.
            if (existing->iconSet().isNull() && !row.icon.isEmpty())
                existing->setIconSet(themedIcon(row.icon));
            if (row.number >= 0)
                actionTable().insert(row.number, existing);
            continue;
        }
        if (row.slot.isEmpty()) {
            m_guiErrors.append(QStringLiteral("action table: %1 is no command").arg(row.name));
            continue;
        }
        const QString text = row.text.isEmpty() ? row.name : row.text;
        auto *action = new AmbrelAction(QString(text).remove(QLatin1Char('&')),
                                        themedIcon(row.icon),
                                        row.menuText.isEmpty() ? text : row.menuText,
                                        QKeySequence(row.key, QKeySequence::PortableText),
                                        m_actionParent,
                                        row.name.toUtf8().constData(),
                                        row.toggle);
        action->setProperty("actionNumber", row.number);
        if (!row.tip.isEmpty())
            action->setStatusTip(row.tip);
        registerAction(action);
        if (row.slot == QLatin1String("crashTestClicked")
            || row.slot == QLatin1String("crashTest2Clicked")) {
            crashTests.append(action->qAction());
        }
        if (row.number >= 0)
            actionTable().insert(row.number, action);
        const QByteArray signature = row.slot.toLatin1()
                                     + QByteArray(row.toggle        ? "(bool)"
                                                  : row.hasArgument ? "(int)"
                                                                    : "()");
        const auto known = methods.constFind(signature);
        const int index = known != methods.constEnd()
                                  ? known.value()
                                  : metaObject()->indexOfMethod(
                                          QMetaObject::normalizedSignature(signature.constData())
                                                  .constData());
        if (index < 0) {
            m_guiErrors.append(
                    QStringLiteral("action table: %1 names no slot %2").arg(row.name, row.slot));
            action->setEnabled(false);
            continue;
        }
        const QMetaMethod method = metaObject()->method(index);
        if (row.toggle) {
            connect(action, &Q3Action::toggled, this, [this, method](bool on) {
                method.invoke(this, Q_ARG(bool, on));
            });
        } else if (row.hasArgument) {
            const int argument = row.argument;
            connect(action, &Q3Action::activated, this, [this, method, argument]() {
                method.invoke(this, Q_ARG(int, argument));
            });
        } else {
            connect(action, &Q3Action::activated, this, [this, method]() { method.invoke(this); });
        }
    }
    // Their keys work from any focus, a modal dialog's too.
    if (m_crashTests && !crashTests.isEmpty())
        new CrashTestKeys(crashTests, this);
    for (int i = 0; i < WindowListing::MaximumWindowActions; ++i)
        m_windowActions.append(makeWindowAction(i));
    m_noWindowsAction = new QAction(tr("(No Windows)"), this);
    m_noWindowsAction->setEnabled(false);
}

QAction *AmbrelWindow::makeWindowAction(int number)
{
    auto *action = new QAction(this);
    action->setObjectName(QStringLiteral("window-action-%1").arg(number));
    action->setProperty("actionNumber", number);
    action->setCheckable(true);
    action->setVisible(false);
    connect(action, &QAction::triggered, this, &AmbrelWindow::selectEditorByIndex);
    return action;
}

QList<QAction *> AmbrelWindow::windowActions() const
{
    return m_windowActions;
}

QAction *AmbrelWindow::noWindowsAction() const
{
    return m_noWindowsAction;
}

void AmbrelWindow::buildMenusAndToolBars()
{
    if (!guiBuilder)
        return;
    guiBuilder->populate(menuBar(), QString::fromLatin1(menuDefinition));
    // The window list ends the Window menu.
    m_windowMenu = menuBar()->findChild<QMenu *>(QStringLiteral("WindowMenu"));
    if (m_windowMenu) {
        m_windowMenu->addSeparator();
        m_windowMenu->addActions(m_windowActions);
        m_windowMenu->addAction(m_noWindowsAction);
    }
    AmbrelToolBar::suppressVisibilityRecording = true;
    for (const QDomElement &definition :
         toolbarDefinitions(guiBuilder->description().firstChild())) {
        const QString name = definition.attribute(QStringLiteral("name"));
        auto *toolBar = new AmbrelToolBar(
                definition.attribute(QStringLiteral("caption")), this, name.toUtf8().constData());
        toolBar->setIconSize(QSize(16, 16));
        guiBuilder->populate(toolBar, name);
        // The first request for a perspective decides the default: the GUI description's
        // list of perspectives does, for every perspective known now.
        const QStringList listed = definition.attribute(QStringLiteral("kqb_perspectives"))
                                           .split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &perspective : knownPerspectives())
            toolBar->showOption(perspective, listed.contains(perspective));
        toolBar->setVisible(
                toolBar->showOption(currentPerspective(), listed.contains(currentPerspective()))
                        ->toBool());
        m_toolBars.append(toolBar);
    }
    buildPerspectiveControls();
    AmbrelToolBar::suppressVisibilityRecording = false;
}

void AmbrelWindow::dockWindow(QWidget *window, const QString &site, int state)
{
    WindowGroup *group = dockSite(site);
    if (!group)
        group = dockSite(QStringLiteral("Bottom"));
    group->dock(window, state);
}

void AmbrelWindow::buildDockWindows(bool deferHidden)
{
    m_windowsWindow = new WindowsWindow(this);
    m_outputWindow = new OutputWindow(this, "output-window");
    m_outputWindow->setWindowTitle(tr("Output"));
    m_buildLog = new BuildLog(m_outputWindow, "build-log");
    m_outputWindow->addPane(tr("&Build"), m_buildLog);
    // A diagnostic shown over an editor goes with the build's rows.
    connect(m_buildLog, &BuildLog::cleared, this, [] { CodeEdit::hideDiagnosticPopup(); });
    for (QWidget *borrowed :
         std::initializer_list<QWidget *>{ProjectWindow::instance(),
                                          BookmarksWindow::instance(),
                                          helpSystem ? helpSystem->contentsWindow() : nullptr,
                                          BreakpointWindow::instance(),
                                          WatchWindow::instance()}) {
        if (borrowed)
            m_borrowedWindows.append(borrowed);
    }
    if (ProjectWindow *explorer = ProjectWindow::instance()) {
        connect(explorer->listView,
                &Q3ListView::contextMenuRequested,
                this,
                [this](Q3ListViewItem *row, const QPoint &point, int) {
                    explorerContextMenu(row, point);
                });
        // Rename, Delete and the other row commands follow the row at once, not at the next
        // focus change: a key pressed right after a click in the explorer finds them set.
        connect(explorer->listView, &Q3ListView::currentChanged, this, [this](Q3ListViewItem *) {
            updateGUI(nullptr);
        });
    }
    // The windows of a kind that the perspective hides show nothing: made after the window's
    // first paint, they leave it sooner.
    const QString perspective = currentPerspective();
    const bool navigationAndOutputLater
            = deferHidden && windowsHidden(perspective, lateNavigationAndOutputWindows());
    const bool debuggingLater = deferHidden && windowsHidden(perspective, lateDebuggingWindows());
    const auto made = [this](bool later, QList<QWidget *> (AmbrelWindow::*build)()) {
        return later ? QList<QWidget *>() : (this->*build)();
    };
    // The windows by kind, as the View menu lists them.
    const QList<QWidget *> navigation
            = QList<QWidget *>{ProjectWindow::instance(),
                               m_windowsWindow,
                               BookmarksWindow::instance()}
              + made(navigationAndOutputLater, &AmbrelWindow::buildNavigationWindows);
    QWidget *helpContents = helpSystem ? helpSystem->contentsWindow() : nullptr;
    const QList<QWidget *> output
            = QList<QWidget *>{m_outputWindow}
              + made(navigationAndOutputLater, &AmbrelWindow::buildOutputWindows);
    setUpDebugging();
    const QList<QWidget *> debugger = made(debuggingLater, &AmbrelWindow::buildDebuggerWindows);
    const QList<QWidget *> webWindows = buildWebWindows();
    const QList<QWidget *> moreDebugger = made(debuggingLater, &AmbrelWindow::buildMoreWindows);
    linkMoreWindows();
    const QList<QWidget *> breakpointsAndWatch{BreakpointWindow::instance(),
                                               WatchWindow::instance()};
    const QList<QWidget *> debugging = breakpointsAndWatch + debugger + moreDebugger;
    const QList<QWidget *> web = QList<QWidget *>{helpContents} + webWindows;
    enum Kind { Navigation, Output, Debugging, Web };
    // Placed in this order, which the groups' buttons follow; a kind made later is given its
    // place now.
    const auto place = [this](const QList<QWidget *> &windows) {
        for (QWidget *window : windows) {
            if (window)
                m_placedWindows.append(window);
        }
    };
    const auto placeLater
            = [this](bool later, QList<QWidget *> (AmbrelWindow::*build)(), int kind) {
                  if (later)
                      m_lateWindows.append({build, int(m_placedWindows.size()), kind});
              };
    place(navigation);
    placeLater(navigationAndOutputLater, &AmbrelWindow::buildNavigationWindows, Navigation);
    place({helpContents});
    place(output);
    placeLater(navigationAndOutputLater, &AmbrelWindow::buildOutputWindows, Output);
    place(breakpointsAndWatch + debugger);
    placeLater(debuggingLater, &AmbrelWindow::buildDebuggerWindows, Debugging);
    place(webWindows + moreDebugger);
    placeLater(debuggingLater, &AmbrelWindow::buildMoreWindows, Debugging);
    // Every window goes where the perspective was left, floating frames included; a
    // remembered place that cannot be used gives way to the window's default.
    HUD::restore(this, knownPerspectives());
    const PerspectiveController controller = perspectiveController();
    controller.apply(controller.plan(currentPerspective()));
    // The View menu shows and hides each window, in a submenu by its kind. Its entry is the
    // dock window's show/hide action, checked while the window is in view; perspectives clear
    // it as they hide the window, and each submenu checks its entries again as it opens.
    auto *viewMenu = menuBar()->findChild<QMenu *>(QStringLiteral("ViewMenu"));
    if (!viewMenu)
        return;
    viewMenu->addSeparator();
    const std::pair<QString, QList<QWidget *>> kinds[] = {
            {tr("&Navigation Windows"), navigation},
            {tr("O&utput Windows"), output},
            {tr("&Debugging Windows"), debugging},
            {tr("Help and &Web Windows"), web},
    };
    for (const auto &kind : kinds) {
        QMenu *submenu = viewMenu->addMenu(kind.first);
        m_windowKindMenus.append(submenu);
        // The windows still to be made are made as their entries are wanted.
        const int index = int(&kind - kinds);
        if (std::any_of(m_lateWindows.cbegin(),
                        m_lateWindows.cend(),
                        [index](const LateWindows &late) { return late.kind == index; }))
            connect(submenu, &QMenu::aboutToShow, this, &AmbrelWindow::buildDeferredWindows);
        addWindowEntries(submenu, kind.second);
    }
}

QList<QWidget *> AmbrelWindow::buildNavigationWindows()
{
    m_outlineWindow = new OutlineWindow(this);
    // The outline follows the current code editor.
    connect(this,
            &AmbrelWindow::currentCodeEditChanged,
            m_outlineWindow.data(),
            &OutlineWindow::codeEditChanged);
    m_outlineWindow->codeEditChanged(dynamic_cast<CodeEdit *>(m_lastCodeEdit.data()));
    return {m_outlineWindow, new SourceBrowserWindow(this)};
}

QList<QWidget *> AmbrelWindow::buildOutputWindows()
{
    m_findWindow = new FindWindow(this, "find-window");
    // A row of the find window's results opens its file at the line.
    connect(m_findWindow->log(), &BuildLog::locateBookmark, this, [this](const Bookmark &row) {
        locateBookmark(row);
    });
    m_terminalWindow = new TerminalEmulatorWindow(this);
    // Stop acts on a program Execute started as on a debugged one.
    ProgramConsole *console = m_terminalWindow->programConsole();
    connect(console, &ProgramConsole::programStarted, this, &AmbrelWindow::updateDebugActions);
    connect(console, &ProgramConsole::programEnded, this, &AmbrelWindow::updateDebugActions);
    return {m_findWindow, new ReferencesWindow(this), m_terminalWindow};
}

FindWindow *AmbrelWindow::findWindow()
{
    buildDeferredWindows();
    return m_findWindow;
}

TerminalEmulatorWindow *AmbrelWindow::terminalWindow()
{
    buildDeferredWindows();
    return m_terminalWindow;
}

void AmbrelWindow::addWindowEntries(QMenu *submenu, const QList<QWidget *> &windows)
{
    QList<QPointer<WindowAction>> entries;
    for (QWidget *window : windows) {
        if (!window)
            continue;
        auto *action = new WindowAction(window, window->windowTitle(), this, true);
        connect(action, &Q3Action::toggled, action, qOverload<bool>(&WindowAction::toggle));
        if (auto *dock = qobject_cast<AmbrelDockWindow *>(window))
            dock->setToggleAction(action);
        action->followWindow();
        action->addTo(submenu);
        entries.append(action);
    }
    connect(submenu, &QMenu::aboutToShow, this, [entries] {
        for (WindowAction *action : entries) {
            if (action)
                action->followWindow();
        }
    });
}

void AmbrelWindow::buildDeferredWindows()
{
    if (m_lateWindows.isEmpty())
        return;
    const QList<LateWindows> late = std::exchange(m_lateWindows, {});
    // Made in the order the window makes them when it makes them at once.
    QList<QList<QWidget *>> kinds;
    QList<QWidget *> made;
    for (const LateWindows &kind : late) {
        kinds.append((this->*kind.build)());
        made += kinds.last();
    }
    // In the places they would have had, so that the groups' buttons keep their order: the
    // last kind first, so that the places before it still hold.
    for (int i = int(late.size()) - 1; i >= 0; --i) {
        const int at = qMin(late.at(i).at, int(m_placedWindows.size()));
        for (int j = 0; j < kinds.at(i).size(); ++j)
            m_placedWindows.insert(at + j, kinds.at(i).at(j));
    }
    // Where the current perspective has them; the other windows stay as they are.
    PerspectiveController controller = perspectiveController();
    controller.dockWindows.clear();
    for (QWidget *window : made)
        controller.dockWindows.append(window);
    controller.toolBars.clear();
    controller.huds.clear();
    controller.apply(controller.plan(currentPerspective()));
    for (int i = 0; i < late.size(); ++i) {
        if (QMenu *submenu = m_windowKindMenus.value(late.at(i).kind))
            addWindowEntries(submenu, kinds.at(i));
    }
}

void AmbrelWindow::addOutputPane(QObject *pane,
                                 const QString &title,
                                 const QList<Q3Action *> &actions)
{
    auto *widget = qobject_cast<QWidget *>(pane);
    if (!widget || !m_outputWindow)
        return;
    m_outputWindow->addPane(title, widget, actions);
    if (pane->metaObject()->indexOfSignal("locateBookmark(Bookmark)") >= 0)
        connect(pane, SIGNAL(locateBookmark(Bookmark)), this, SLOT(locateBookmark(Bookmark)));
    if (pane->metaObject()->indexOfSignal("message(QString)") >= 0)
        connect(pane, SIGNAL(message(QString)), this, SLOT(showMessage(QString)));
    for (const char *level : {"error", "warning", "note"}) {
        const QByteArray signature = QByteArray(level) + "(QString)";
        if (pane->metaObject()->indexOfSignal(signature.constData()) >= 0) {
            const QByteArray signal = QByteArray("2") + signature;
            const QByteArray slot = QByteArray("1") + signature;
            connect(pane, signal.constData(), m_statusBar, slot.constData());
        }
    }
    if (pane->metaObject()->indexOfSlot("fileLinesChanged(Path,int,int)") >= 0)
        connect(this,
                SIGNAL(fileLinesChanged(Path, int, int)),
                pane,
                SLOT(fileLinesChanged(Path, int, int)));
}

void AmbrelWindow::setState(int state)
{
    m_state = state;
    for (WindowGroup *group : WindowGroup::all())
        group->updateStrip();
    updateDebugActions();
}

void AmbrelWindow::refreshState()
{
    const int previous = m_state;
    m_state = 4;
    setState(previous == 4 ? 0 : previous);
}

void AmbrelWindow::setDisplayEnabled(bool enabled)
{
    if (enabled == m_displayEnabled)
        return;
    m_displayEnabled = enabled;
    setUpdatesEnabled(enabled);
    // Visits made while the display is off (a load opening files) are none of the user's.
    for (HistoryManager *history : {fileHistory, helpHistory}) {
        if (history)
            history->setEnabled(enabled);
    }
    if (enabled) {
        Edit *editor = currentEdit(true);
        refreshWindowActions(editor);
        if (editor && ProjectWindow::instance())
            ProjectWindow::instance()->selectFile(editor->fileName());
        updateEditInfo(editor);
    }
}

QString AmbrelWindow::getSessionSetting(const QString &name, const QString &defaultValue) const
{
    return m_sessionSettings.value(name, defaultValue);
}

void AmbrelWindow::setSessionSetting(const QString &name, const QString &value)
{
    if (m_sessionSettings.setValue(name, value))
        emit sessionSettingChanged(name, value);
}

void AmbrelWindow::removeSessionSetting(const QString &name)
{
    m_sessionSettings.remove(name);
}

void AmbrelWindow::openCommandLine(const QStringList &paths)
{
    // The commands, the status bar's fields, the outline and the explorer's selection follow
    // the editor that has the focus last, not each one on the way.
    m_focusToFollow = false;
    {
        const QScopedValueRollback<bool> later(m_followFocusLater, true);
        for (const QString &path : paths)
            openNamedFile(QFileInfo(path).absoluteFilePath());
    }
    if (std::exchange(m_focusToFollow, false))
        editorFocused(m_focusedEditor ? dynamic_cast<Edit *>(m_focusedEditor.data())
                                      : currentEdit(true));
}

void AmbrelWindow::reportError(const QString &text)
{
    m_statusBar->error(text);
    qWarning("%s", qPrintable(text));
}

bool AmbrelWindow::isReadableOrReported(const Path &file)
{
    const QFileInfo info(file.toString());
    if (info.isFile() && info.isReadable())
        return true;
    if (info.isDir())
        reportError(tr("%1 is a folder").arg(file.toNativePath()));
    else
        reportError(info.exists() ? tr("Can't read %1").arg(file.toNativePath())
                                  : tr("%1 does not exist").arg(file.toNativePath()));
    return false;
}

void AmbrelWindow::displayError(const QString &text)
{
    const EnvironmentPropertyValue *mode = environmentOption(EnvironmentOption::ErrorDisplay);
    // "Yes" (or a number other than 0, as older settings hold it) shows it in the status bar.
    if (m_statusBar->isVisible() && (!mode || mode->toBool())) {
        QString line = text;
        m_statusBar->error(line.replace(QLatin1String("<p>"), QLatin1String(" ")));
        return;
    }
    AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                            this,
                            QString(),
                            QStringLiteral("Error reported"),
                            text,
                            AmbrelDialog::Ok);
}

void AmbrelWindow::showMessage(const QString &text)
{
    // An empty message also takes away the kept one.
    if (text.isEmpty())
        m_statusBar->removeMessage();
    m_statusBar->note(text);
    emit message(text);
}

void AmbrelWindow::updateEditInfo()
{
    updateEditInfo(dynamic_cast<Edit *>(sender()));
}

void AmbrelWindow::updateEditInfo(Edit *editor)
{
    if (!m_displayEnabled)
        return;
    if (WindowGroup *group = windowGroup(dynamic_cast<QWidget *>(editor)))
        group->updateButtonLook(dynamic_cast<QWidget *>(editor));
    // An editor that is not the one in use (a file reloaded behind it) changes only its
    // button. The one in use is the focused group's, else the editor group's while the focus
    // is in another window: the fields go on describing it then.
    if (editor && editor != currentEdit(false) && editor != currentEdit(true))
        return;
    if (!editor)
        editor = currentEdit(true);
    showEditorFields(editor);
    CodeEdit *code = currentCodeEdit(1);
    // The caret's place goes to no history window: the waypoint trail is the window's own
    // (waypointHistory and m_currentWaypoint, ambrelwindow_navigation.cpp), and Back compares
    // the caret with the current waypoint when it is asked, so no HistoryWindow shows the
    // trail or needs the place at every caret move.
    updateUndoTexts(code);
    // A breakpoint on the caret line is the one the breakpoint window shows.
    // The breakpoint window's own rows are asked, not the debugger: this runs inside the
    // debugger's stops, while its breakpoints may be changing.
    BreakpointWindow *breakpoints = BreakpointWindow::instance();
    if (code && breakpoints && !code->fileName().isEmpty()) {
        const int line = code->bookmark().line;
        if (breakpoints->find(code->fileName(), line))
            breakpoints->selectBreakpoint(code->fileName(), line);
    }
    updateGUI(nullptr);
}

void AmbrelWindow::refreshWindowActions(Edit *current)
{
    const QList<Edit *> open = editorList();
    const EnvironmentPropertyValue *count
            = environmentSettings
                      ? environmentSettings->option(EnvironmentOption::WindowMenuEntryCount)
                      : nullptr;
    const EnvironmentPropertyValue *numbered
            = environmentSettings
                      ? environmentSettings->option(EnvironmentOption::NumberWindowMenuEntries)
                      : nullptr;
    const int filled
            = WindowListing::windowActionCount(int(open.size()), count ? count->toInt() : 9);
    for (int k = 0; k < m_windowActions.size(); ++k) {
        QAction *action = m_windowActions.at(k);
        if (k >= filled) {
            action->setVisible(false);
            continue;
        }
        const QString path = open.at(k)->fileName().toNativePath();
        action->setText(WindowListing::windowActionText(
                k, abbreviatePath(path, 1, 40), numbered ? numbered->toBool() : true));
        action->setToolTip(QStringLiteral("Activates the window containing ")
                           + abbreviatePath(path, 0, 40) + QLatin1Char('.'));
        action->setVisible(true);
        action->setChecked(open.at(k) == current);
    }
    if (m_noWindowsAction)
        m_noWindowsAction->setVisible(filled == 0);
    if (m_windowsWindow)
        m_windowsWindow->refresh();
}

void AmbrelWindow::focusWindowsWindow()
{
    showWindow(m_windowsWindow);
}

void AmbrelWindow::showStatusBarMenu(const QPoint &position)
{
    QMenu menu(this);
    for (AmbrelToolBar *toolBar : m_toolBars) {
        QAction *item = menu.addAction(toolBar->windowTitle());
        item->setCheckable(true);
        item->setChecked(toolBar->isVisible());
        connect(item, &QAction::toggled, toolBar, &QWidget::setVisible);
    }
    // The status bar's own fields, each shown or hidden by its option.
    menu.addSeparator();
    const struct
    {
        const char *text;
        EnvironmentOption::Position option;
        void (AmbrelWindow::*toggle)();
    } fields[] = {
            {"Target Device",
             EnvironmentOption::StatusBarTargetDevice,
             &AmbrelWindow::toggleTargetDeviceStatusDisplay},
            {"Build Status",
             EnvironmentOption::StatusBarBuildStatus,
             &AmbrelWindow::toggleBuildStatusDisplay},
            {"Caret Position",
             EnvironmentOption::StatusBarCaretPosition,
             &AmbrelWindow::toggleCaretPositionStatusDisplay},
            {"Insert Mode",
             EnvironmentOption::StatusBarInsertMode,
             &AmbrelWindow::toggleInsertOverwriteStatusDisplay},
            {"Read-Only State",
             EnvironmentOption::StatusBarReadOnly,
             &AmbrelWindow::toggleReadOnlyStatusDisplay},
            {"Time", EnvironmentOption::StatusBarTime, &AmbrelWindow::toggleTimeDisplay},
            {"Size Grip",
             EnvironmentOption::StatusBarSizeGrip,
             &AmbrelWindow::toggleStatusBarSizeGrip},
    };
    for (const auto &field : fields) {
        QAction *item = menu.addAction(QString::fromLatin1(field.text));
        item->setCheckable(true);
        const EnvironmentPropertyValue *value = environmentOption(field.option);
        item->setChecked(value && value->toBool());
        connect(item, &QAction::triggered, this, field.toggle);
    }
    menu.exec(position);
}

void AmbrelWindow::saveSettings()
{
    if (environmentSettings)
        environmentSettings->saveSettings();
}

// The window made current takes the keyboard focus: the user goes on typing there.
void AmbrelWindow::stepWindow(WindowGroup *group, bool forward)
{
    if (!group)
        return;
    if (forward)
        group->windowForward();
    else
        group->windowBack();
    focusWindow(group->currentWindow());
}

void AmbrelWindow::editorNextClicked()
{
    stepEditor(true);
}

void AmbrelWindow::editorPrevClicked()
{
    stepEditor(false);
}

void AmbrelWindow::stepEditor(bool forward)
{
    // With one editor or none the step would go nowhere: the status bar says so.
    if (!m_editorGroup || m_editorGroup->state().openWindows().size() < 2) {
        m_statusBar->note(QStringLiteral("No other editor to go to"));
        return;
    }
    stepWindow(m_editorGroup, forward);
}

WindowGroup *AmbrelWindow::focusedGroup() const
{
    WindowGroup *group = windowGroup(QApplication::focusWidget());
    return group ? group : m_editorGroup;
}

void AmbrelWindow::editorNextTabClicked()
{
    stepWindow(focusedGroup(), true);
}

void AmbrelWindow::editorPrevTabClicked()
{
    stepWindow(focusedGroup(), false);
}

void AmbrelWindow::windowCloseFocused()
{
    WindowGroup *group = focusedGroup();
    // Reached from the menu bar's keys, the command may act on another group than the one
    // its state was set for: one with nothing to close says so.
    if (!group || !group->state().isOpen(group->currentWindow())) {
        m_statusBar->message(tr("There is no window to close."));
        return;
    }
    group->closeActive();
}

void AmbrelWindow::windowCloseAllClicked()
{
    if (m_editorGroup)
        m_editorGroup->closeAllWindows();
    if (m_oppositeEditorGroup)
        m_oppositeEditorGroup->closeAllWindows();
}

void AmbrelWindow::exit()
{
    close();
}

void AmbrelWindow::fileOpenSolutionClicked()
{
    solutionLoadClicked();
}

void AmbrelWindow::solutionLoadClicked()
{
    QString start;
    ProjectSystem *system = ProjectSystem::instance();
    if (system && system->solution() && !m_solutionPath.isEmpty()) {
        start = QFileInfo(system->elementPath(system->solution(),
                                              ProjectServices::activeConfiguration())
                                  .toString())
                        .absolutePath();
    } else if (environmentSettings) {
        if (const EnvironmentPropertyValue *folder
            = environmentSettings->option(EnvironmentOption::ProjectsDirectory))
            start = folder->toString();
    }
    const QString file = QFileDialog::getOpenFileName(
            this,
            tr("Open Solution"),
            start,
            QStringLiteral("Solution Files (*.qvProject *.qvArchive *.vez)"));
    if (!file.isEmpty())
        openSolution(file);
}

void AmbrelWindow::crashTestClicked()
{
    if (m_crashTests)
        crashTestFault();
}

void AmbrelWindow::crashTest2Clicked()
{
    if (!m_crashTests)
        return;
    auto *thread = new CrashThread;
    thread->start(QThread::InheritPriority);
    // The command does not return: the process ends in the thread.
    thread->wait();
}

void AmbrelWindow::aboutClicked()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void AmbrelWindow::closeEvent(QCloseEvent *event)
{
    // The solution's own unsaved changes come first: Cancel keeps everything as it is.
    if (!maybeSaveSolution()) {
        event->ignore();
        return;
    }
    // The session names the open editors: it is written before they close.
    try {
        saveSession();
    } catch (const AmbrelCancelException &) {
        event->ignore();
        return;
    }
    // Several unsaved files are asked about in one box, and nothing closes before the answer;
    // one alone is asked about by its editor. One that is kept keeps the window open.
    if (!settleUnsavedEdits(editorList(), false)) {
        event->ignore();
        return;
    }
    for (Edit *editor : editorList()) {
        if (!editor->close(true)) {
            event->ignore();
            return;
        }
    }
    // A build that runs while the window closes ends now, with every process it started.
    if (isBuilding())
        cancelBuild();
    AmbrelToolBar::suppressVisibilityRecording = true;
    if (environmentSettings && !isMaximized() && !isFullScreen())
        mainWindowGeometryProperty()->setRect(geometry());
    if (environmentSettings) {
        perspectiveController().saveSplitters(currentPerspective());
        Perspectives::lastPerspectiveProperty()->setValue(currentPerspective());
    }
    // Recent files and projects, favourites and the feeds' items are kept with the settings.
    HistoryManager::saveAllBookmarks();
    saveSettings();
    m_exitRequested = true;
    event->accept();
}

void AmbrelWindow::showEvent(QShowEvent *event)
{
    Q3MainWindow::showEvent(event);
    if (!m_layoutRestored) {
        // Only now do the splitters have their real extent to share out.
        m_layoutRestored = true;
        if (layout())
            layout()->activate();
        perspectiveController().restoreSplitters(currentPerspective());
    }
    emit onShow();
}

void AmbrelWindow::fileSaveClicked()
{
    if (Edit *editor = currentEdit(true))
        editor->save();
}

void AmbrelWindow::fileSaveAsClicked()
{
    if (CodeEdit *editor = currentCodeEdit(1))
        editor->saveAs();
}

void AmbrelWindow::fileSaveAndCloseClicked()
{
    Edit *editor = currentEdit(true);
    if (editor && editor->save())
        editor->close(true);
}

void AmbrelWindow::copyFullPath()
{
    if (Edit *editor = currentEdit(true))
        QApplication::clipboard()->setText(editor->fileName().toNativePath());
}

void AmbrelWindow::singleDocumentButton()
{
    if (m_editorGroup)
        m_editorGroup->singleDocumentButton();
}

void AmbrelWindow::multipleDocumentButtons()
{
    if (m_editorGroup)
        m_editorGroup->multipleDocumentButtons();
}

void AmbrelWindow::showWindowSelector(int step)
{
    const QList<QWidget *> windows = editWindows();
    if (windows.isEmpty())
        return;
    auto *selector = new WindowSelector(windows, this);
    selector->setAttribute(Qt::WA_DeleteOnClose);
    selector->step(windows.size() > 1 ? step : 0);
    selector->exec();
}

// The most recently used editor is the current one: start on the one before it.
void AmbrelWindow::windowSwitchClicked()
{
    showWindowSelector(1);
}

// Backwards through the list: the least recently used editor first.
void AmbrelWindow::windowSwitchPreviousClicked()
{
    showWindowSelector(-1);
}
