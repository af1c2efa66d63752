/*
 * Lets the user move between places and pick a file from the current one. A VirtualStore holds the
 * current place, its entries and the back and forward history; place buttons, history buttons and
 * opened folders all act on it. Its refreshVisuals signal and each edit of the search text lead to
 * refreshVisuals(), which splits the pattern, rebuilds the rows and selects the best one.
 * openFile() then acts on the selected row: a folder goes back to the store as the next place, a
 * file ends the dialog and goes to the main window. The search text outlives the dialog in the
 * environment's settings.
 */
#include "explorer/projectopendialog.h"

#include "compat/q3header.h"
#include "explorer/exploreroptions.h"
#include "foundation/datetext.h"
#include "foundation/directories.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/projectsystem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "search/virtuallocation.h"
#include "search/virtualstore.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelmenuseparator.h"
#include "widgets/describefileinfo.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/searchbox.h"
#include "widgets/textformatting.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The dialog's two remembered settings, made with the first dialog of the environment's
// settings (again when the environment was started anew).
struct OpenDialogSettings
{
    // A QPointer turns null when the settings object is destroyed, so a later settings object is
    // recognised as a different owner and everything is rebuilt.
    QPointer<EnvironmentSettings> owner;
    std::unique_ptr<PropertyClass> matchClass;
    std::unique_ptr<PropertyClass> placeClass;
    // The values hold raw pointers to the two classes above. Members are destroyed in reverse
    // order, so declaring the values last makes them go first.
    std::unique_ptr<EnvironmentPropertyValue> fileNameMatch;
    std::unique_ptr<EnvironmentPropertyValue> place;
};

// The settings are created on first use, once environmentSettings exists. Before that the pointers
// are null, which is why callers test fileNameMatch before using it.
OpenDialogSettings &openDialogSettings()
{
    static OpenDialogSettings settings;
    if (environmentSettings && settings.owner != environmentSettings) {
        const QString internal = QStringLiteral("(Internal)");
        settings.owner = environmentSettings;
        // The old values go before their classes are replaced below, since each was built on a
        // pointer to its class.
        settings.fileNameMatch.reset();
        settings.place.reset();
        settings.matchClass = std::make_unique<PropertyClass>(
                QStringLiteral("Environment/Project Open Dialog/File Name Match"),
                internal,
                internal,
                internal,
                QString(),
                internal,
                PropertyClass::String);
        settings.placeClass = std::make_unique<PropertyClass>(
                QStringLiteral("Environment/Project Open Dialog/Place"),
                internal,
                internal,
                internal,
                QStringLiteral("7"),
                internal,
                PropertyClass::Integer);
        settings.fileNameMatch = std::make_unique<EnvironmentPropertyValue>(
                settings.matchClass.get(), 1, environmentSettings);
        settings.place = std::make_unique<EnvironmentPropertyValue>(
                settings.placeClass.get(), 1, environmentSettings);
    }
    return settings;
}

// Reads the option at each call, so a click on "My Projects" uses the directory set at that
// moment. The result is empty when there are no settings or no such option.
QString projectsDirectoryOption()
{
    const EnvironmentPropertyValue *value
            = environmentSettings
                      ? environmentSettings->option(EnvironmentOption::ProjectsDirectory)
                      : nullptr;
    return value ? value->value() : QString();
}

bool folderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QToolButton *makeHistoryButton(
        QWidget *parent, const char *name, QPixmap *normal, QPixmap *active, QPixmap *disabled)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    QIcon icon;
    icon.addPixmap(*normal, QIcon::Normal);
    icon.addPixmap(*active, QIcon::Active);
    icon.addPixmap(*disabled, QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(normal->size());
    // History buttons start disabled; refreshVisuals() enables them once the store has history in
    // their direction.
    button->setEnabled(false);
    return button;
}

} // namespace

ProjectOpenDialog::ProjectOpenDialog(QWidget *parent, int placeKind)
    : AmbrelDialog(parent, "Project Open Dialog", true, "Project Open Dialog", QSize(500, 300))
    , m_store(std::make_unique<VirtualStore>())
{
    // The widgets and the connection to the store's refreshVisuals signal must exist before the
    // store enters its first place.
    init();
    // Kinds from ProjectFolder up to, but not including, NoPlace are built from the kind alone;
    // the others are given an empty string as well.
    const bool directoryKind
            = placeKind >= VirtualLocation::ProjectFolder && placeKind < VirtualLocation::NoPlace;
    m_store->enterLocation(directoryKind ? VirtualLocation(placeKind)
                                         : VirtualLocation(placeKind, QString()));
}

// Defined here because the header only forward-declares VirtualStore, and unique_ptr needs the
// complete type to delete it.
ProjectOpenDialog::~ProjectOpenDialog() = default;

void ProjectOpenDialog::init()
{
    setWindowTitle(QStringLiteral("Open"));
    OpenDialogSettings &settings = openDialogSettings();

    auto *heading = new QHBoxLayout(headerFrame());
    heading->setContentsMargins(8, 8, 8, 8);
    m_backButton = makeHistoryButton(headerFrame(),
                                     "project-open-back-no-background",
                                     backLargeActivePixmap(),
                                     backLargePixmap(),
                                     backDisabledLargePixmap());
    m_forwardButton = makeHistoryButton(headerFrame(),
                                        "project-open-forward-no-background",
                                        forwardLargeActivePixmap(),
                                        forwardLargePixmap(),
                                        forwardDisabledLargePixmap());
    heading->addWidget(m_backButton);
    heading->addWidget(m_forwardButton);
    heading->addSpacing(6);
    heading->addStretch(100);
    connect(m_backButton, &QToolButton::clicked, m_store.get(), &VirtualStore::back);
    // The store's forward() is also called with a location to visit a new place; the lambda
    // selects the call without arguments, which steps through the history.
    connect(m_forwardButton, &QToolButton::clicked, m_store.get(), [this]() {
        m_store->forward();
    });

    auto *main = new QVBoxLayout(mainFrame());
    main->setContentsMargins(12, 12, 12, 12);
    m_splitter = new QSplitter(Qt::Horizontal, mainFrame());
    m_splitter->setOpaqueResize(true);
    m_splitter->setHandleWidth(10);
    m_splitter->setChildrenCollapsible(false);
    main->addWidget(m_splitter, 100);

    m_placesFrame = new AmbrelFrame(m_splitter, "project-open-places");
    m_placesFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_placesFrame->setLineWidth(1);
    m_placesFrame->setAutoFillBackground(true);
    QPalette white = m_placesFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_placesFrame->setPalette(white);
    m_placesLayout = new QVBoxLayout(m_placesFrame);
    m_placesLayout->setContentsMargins(2, 2, 2, 2);
    m_placesLayout->setSpacing(0);

    VirtualStore *store = m_store.get();
    // Checked once, while the dialog is built; the buttons for project and solution files do not
    // appear later if a solution is loaded meanwhile.
    const bool solutionLoaded = ProjectSystem::instance() && ProjectSystem::instance()->solution();
    addPlace(QStringLiteral("Recent Projects"), *windowGridPixmap(), [store]() {
        store->forwardToRecentProjects();
    });
    // Places that stand for a directory which may be missing get a button only if the folder
    // exists now, so the set of buttons differs between machines.
    if (folderExists(projectsDirectoryOption())) {
        addPlace(QStringLiteral("My Projects"), *folderClosedPixmap(), [this]() {
            forwardToMyProjects();
        });
    }
    addPlaceSeparator();
    addPlace(QStringLiteral("Recent Files"), *textDocumentPixmap(), [store]() {
        store->forwardToRecentFiles();
    });
    if (solutionLoaded) {
        addPlace(QStringLiteral("Files in Project"), *windowPixmap(), [this]() {
            forwardToFilesInProject();
        });
        addPlace(QStringLiteral("Files in Solution"), *windowDocumentPixmap(), [this]() {
            forwardToFilesInSolution();
        });
    }
    addPlaceSeparator();
    if (folderExists(homeDirectory()))
        addPlace(QStringLiteral("Home Folder"), *homePixmap(), [store]() {
            store->forwardToHome();
        });
    if (folderExists(desktopDirectory())) {
        addPlace(QStringLiteral("Desktop"), *folderClosedPixmap(), [store]() {
            store->forwardToDesktop();
        });
    }
    addPlace(QStringLiteral("Computer"), *computerPixmap(), [store]() {
        store->forwardToComputer();
    });
    addPlaceSeparator();
    addPlace(QStringLiteral("Packages"), *folderClosedPixmap(), [store]() {
        store->forwardToPackages();
    });
    addPlace(QStringLiteral("Samples"), *folderClosedPixmap(), [store]() {
        store->forwardToSamples();
    });
    if (folderExists(documentsDirectory())) {
        addPlace(QStringLiteral("Documents"), *folderClosedPixmap(), [store]() {
            store->forwardToDocuments();
        });
    }
    addPlace(QStringLiteral("Ambrel"), *folderClosedPixmap(), [store]() {
        store->forwardToAmbrel();
    });
    m_placesLayout->addStretch(100);

    auto *right = new AmbrelFrame(m_splitter, "project-open-files");
    right->setFrameStyle(QFrame::NoFrame);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(new QLabel(QStringLiteral("Matched files:"), right));
    rightLayout->addSpacing(2);
    m_fileList = new AmbrelListView(right, "Project Open List View");
    m_fileList->addColumn(QStringLiteral("File"));
    m_fileList->addColumn(QStringLiteral("Size"));
    m_fileList->addColumn(QStringLiteral("Modified"));
    m_fileList->setColumnAlignment(1, Qt::AlignRight);
    m_fileList->setAllColumnsShowFocus(true);
    m_fileList->setSorting(0, true);
    m_fileList->setHScrollBarMode(Q3ScrollView::AlwaysOff);
    rightLayout->addWidget(m_fileList, 100);
    rightLayout->addSpacing(6);
    m_searchBox = new SearchBox(right, "OpenFromSolutionLineEdit:flat", SearchBox::ClearButton);
    // Return in the field reaches openFile() through the returnPressed connection below, and
    // Return in the list has its own connection to the same slot.
    m_searchBox->keyTarget = m_fileList;
    m_searchBox->forwardReturn = false;
    // The remembered text is restored before textChanged is connected, so it does not start a
    // refresh while the store has no place yet. The first refresh reads it from the field.
    if (settings.fileNameMatch)
        m_searchBox->lineEdit->setText(settings.fileNameMatch->value());
    rightLayout->addWidget(m_searchBox);
    // QSplitter treats these as proportions when they do not fill the width: the places get about
    // 10 of 70 parts, within their minimum size. The stretch factor then favours the file side on
    // resizing.
    m_splitter->setSizes({10, 60});
    m_splitter->setStretchFactor(1, 6);

    // Not a default button: Return in the search field opens the row once, by itself.
    createButtons(Ok | NoAutoDefault, Cancel | Escape | NoAutoDefault);
    // OK opens the chosen row; the dialog base would end the dialog.
    if (QPushButton *ok = button(0)) {
        // Removes every connection from the OK button to this dialog, so that a click runs
        // openFile() alone. Without this, OK on a folder would close the dialog instead of
        // entering the folder.
        disconnect(ok, nullptr, this, nullptr);
        connect(ok, &QPushButton::clicked, this, &ProjectOpenDialog::openFile);
    }

    connect(m_fileList->header(), &Q3Header::clicked, this, &ProjectOpenDialog::headerClicked);
    connect(m_searchBox->lineEdit, &QLineEdit::textChanged, this, &ProjectOpenDialog::textChanged);
    connect(m_searchBox->lineEdit, &QLineEdit::returnPressed, this, &ProjectOpenDialog::openFile);
    connect(m_fileList,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::returnPressed),
            this,
            &ProjectOpenDialog::openFile);
    connect(m_fileList,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::doubleClicked),
            this,
            [this](Q3ListViewItem *item) {
                // A double click below the last row comes with a null item. openFile() works on
                // the selection, so without this test such a click would open the row that happens
                // to be selected.
                if (item)
                    openFile();
            });
    connect(m_fileList,
            QOverload<>::of(&Q3ListView::selectionChanged),
            this,
            &ProjectOpenDialog::selectionChanged);
    connect(m_store.get(), &VirtualStore::refreshVisuals, this, &ProjectOpenDialog::refreshVisuals);
    m_searchBox->lineEdit->setFocus();
}

// Adds one button to the column and to m_places, whose order is the order of the calls. The
// connection keeps its own copy of the function and ends with the dialog.
void ProjectOpenDialog::addPlace(const QString &text,
                                 const QPixmap &icon,
                                 const std::function<void()> &go)
{
    auto *button = new QToolButton(m_placesFrame);
    button->setText(text);
    button->setToolTip(text);
    button->setIcon(QIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setAutoFillBackground(true);
    QPalette white = button->palette();
    white.setColor(QPalette::Button, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    button->setPalette(white);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QToolButton::clicked, this, go);
    m_placesLayout->addWidget(button);
    m_places.append(button);
}

void ProjectOpenDialog::addPlaceSeparator()
{
    m_placesLayout->addWidget(new AmbrelMenuSeparator(m_placesFrame));
}

QStringList ProjectOpenDialog::placeTexts() const
{
    QStringList texts;
    for (const QToolButton *button : m_places)
        texts << button->text();
    return texts;
}

// Null when the place was not added, for example "Files in Project" with no solution loaded.
QToolButton *ProjectOpenDialog::placeButton(const QString &text) const
{
    for (QToolButton *button : m_places) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void ProjectOpenDialog::forwardToFilesInProject()
{
    m_store->forward(VirtualLocation(VirtualLocation::ProjectFiles, QString()));
}

void ProjectOpenDialog::forwardToFilesInSolution()
{
    m_store->forward(VirtualLocation(VirtualLocation::SolutionFiles, QString()));
}

void ProjectOpenDialog::forwardToMyProjects()
{
    m_store->forward(VirtualLocation::fromDirectory(projectsDirectoryOption()));
}

// The argument is not needed: refreshVisuals() reads the field itself, as it must when the store
// rather than the user causes the refresh.
void ProjectOpenDialog::textChanged(const QString &text)
{
    Q_UNUSED(text)
    refreshVisuals();
}

bool ProjectOpenDialog::extensionMatches(const QString &shownText) const
{
    // "main.c" keeps the names whose extension begins with "c".
    if (m_extensionPart.isEmpty())
        return true;
    // The last dot counts: with "c" typed, "main.c" and "notes.old.cpp" stay, while "makefile" has
    // no dot and is dropped. The typed part is already in lower case, so only the shown text is
    // lowered.
    const int dot = shownText.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && shownText.mid(dot + 1).toLower().startsWith(m_extensionPart);
}

// Rebuilds the list from the store's entries and the typed pattern, then selects a row so that
// Return can open something at once. It runs for each change of place and of text, and the rows of
// the previous run are deleted.
void ProjectOpenDialog::refreshVisuals()
{
    const QString search = m_searchBox->lineEdit->text();
    // Saved at each refresh, so the next dialog starts with the same text even if this one is
    // cancelled.
    if (EnvironmentPropertyValue *match = openDialogSettings().fileNameMatch.get())
        match->setValue(search.trimmed());
    QString pattern = search.simplified().toLower();
    // Text up to the first slash or backslash is dropped: "src/Ma.c" becomes "ma.c", which gives
    // the name part "ma" and the extension part "c".
    const int separator = pattern.indexOf(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (separator >= 0)
        pattern = pattern.mid(separator + 1);
    m_namePart = pattern.section(QLatin1Char('.'), 0, 0);
    // The extension part is what stands between the first and second dots. Without a dot, or with
    // nothing after it, the part is empty and any extension matches.
    m_extensionPart = pattern.contains(QLatin1Char('.')) ? pattern.section(QLatin1Char('.'), 1, 1)
                                                         : QString();

    m_fileList->clear();
    const Q3ListView *list = m_fileList;
    // The user may have chosen another column or order. Both are kept here and restored after the
    // fill, because sorting is switched off while rows are added.
    const int sortColumn = list->sortColumn();
    const bool ascending = list->sortOrder() == Qt::AscendingOrder;
    m_fileList->setSorting(-1);
    QList<MatchData> &entries = const_cast<QList<MatchData> &>(m_store->entries());
    for (MatchData &entry : entries) {
        // The name part may stand anywhere in the text: "ai" is found in "Main.cpp" at 1 with
        // length 2. An empty part is found at 0 with length 0, so it keeps every entry that passes
        // the extension test. A miss records -1 and 0.
        const int found = entry.text.toLower().indexOf(m_namePart);
        entry.matchStart = found;
        entry.matchLength = found >= 0 ? m_namePart.size() : 0;
        if (found >= 0 && extensionMatches(entry.text))
            // Rows show the file's own name: the folder above ("..") shows its name too.
            new ProjectOpenItem(m_fileList, QFileInfo(entry.name));
    }
    m_fileList->setSorting(sortColumn, ascending);
    m_fileList->sort();

    // The first row in sorted order whose name begins with the name part wins. For "ma",
    // "format.c" and "main.c" are both listed, but "main.c" is selected. If no row begins with it,
    // the first row is taken.
    Q3ListViewItem *chosen = nullptr;
    for (Q3ListViewItem *item = m_fileList->firstChild(); item; item = item->nextSibling()) {
        if (item->text(0).toLower().startsWith(m_namePart)) {
            chosen = item;
            break;
        }
    }
    if (!chosen)
        chosen = m_fileList->firstChild();
    if (chosen) {
        m_fileList->setCurrentItem(chosen);
        m_fileList->setSelected(chosen, true);
        m_fileList->ensureItemVisible(chosen);
    }
    // Called directly so that OK is also updated when the list is empty and there is no row to
    // select.
    selectionChanged();
    m_backButton->setEnabled(!m_store->backHistory().isEmpty());
    m_forwardButton->setEnabled(!m_store->forwardHistory().isEmpty());
}

void ProjectOpenDialog::selectionChanged()
{
    if (QPushButton *ok = button(0))
        ok->setEnabled(dynamic_cast<ProjectOpenItem *>(m_fileList->selectedItem()) != nullptr);
}

void ProjectOpenDialog::openFile()
{
    auto *item = dynamic_cast<ProjectOpenItem *>(m_fileList->selectedItem());
    if (!item)
        return;
    // A copy, not a reference: moving the store forward can refresh the list, which deletes the
    // row that holds the original.
    const QFileInfo info = item->fileInfo();
    if (info.isDir()) {
        // The dialog stays open; the folder becomes the store's place and its contents replace the
        // rows.
        m_store->forward(VirtualLocation::fromDirectory(info.absoluteFilePath()));
        return;
    }
    // Asked afresh: the row's information may be older than the file's removal.
    if (!QFileInfo::exists(info.absoluteFilePath()))
        return;
    // The dialog is gone from the screen before the editor opens.
    AmbrelDialog::accept();
    Service<MainWindowInterface>::get().openFile(Path(info.absoluteFilePath()), 0);
}

void ProjectOpenDialog::headerClicked(int section)
{
    Q_UNUSED(section)
}

ProjectOpenItem::ProjectOpenItem(Q3ListView *view, const QFileInfo &info)
    : AmbrelListViewItem(view, view->lastItem())
    , m_fileInfo(info)
{
    // A root directory such as "/" has an empty file name, so its text is taken from the
    // description instead. A non-empty m_driveName is what marks such a row in text().
    if (info.isDir() && info.isRoot()) {
        const FileDescription drive = describeFileInfo(info, 0, nullptr);
        m_driveName = drive.name;
        m_icon = *drive.icon;
    } else {
        m_icon = *describeFileInfo(info, DescribeSystemIcon, documentPixmap()).icon;
    }
}

QString ProjectOpenItem::text(int column) const
{
    switch (column) {
    case 0:
        return m_driveName.isEmpty() ? m_fileInfo.fileName() : m_driveName;
    case 1: {
        // Folders and drives leave the size column blank.
        if (m_fileInfo.isDir())
            return QString();
        // Clamped to what 32 bits hold: a file of 5368709120 bytes counts as 4294967295, where a
        // plain cast would wrap round to 1073741824.
        const quint32 size = quint32(qBound<qint64>(0, m_fileInfo.size(), 0xffffffff));
        return formatWithUnit(
                       size, ExplorerOptions::current().byteSizeUnits, QStringLiteral("B"), true)
               + QLatin1Char(' ');
    }
    case 2:
        return QLatin1Char(' ') + dateTimeText(m_fileInfo.lastModified());
    default:
        return QString();
    }
}

const QPixmap *ProjectOpenItem::pixmap(int column) const
{
    // The pointer refers to the row's own member and is valid only as long as the row.
    return column == 0 ? &m_icon : nullptr;
}
