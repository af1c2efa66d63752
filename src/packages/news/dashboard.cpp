/*
 * Builds a scrolling dock window out of three refillable sections, with the news feeds below them.
 * The constructor makes only the frame; each populate method empties its section with reset(),
 * then adds widgets through keep() or addPanel(), so that the next fill can delete them. The
 * entries come from the shared history stores, and a fill is a snapshot that does not follow later
 * changes by itself. Clicks on entry buttons end in linkClicked(QString), whose address is read
 * from the button that sent the click, while the project commands go directly to the packages
 * window or an action.
 */
#include "packages/news/dashboard.h"

#include "compat/q3boxlayout.h"
#include "editcore/punctuationprovider.h"
#include "foundation/datetext.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "packages/news/dashboardfeeds.h"
#include "packages/news/newsfeedreader.h"
#include "packages/packagesmainwindow.h"
#include "packages/packageupdatebutton.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "propertyeditors/environmentpropertycheckslider.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/imagecatalogue.h"
#include "widgets/linkbutton.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/plainlinkbutton.h"
#include "widgets/titlelabel.h"

#include <QAction>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

namespace {

const int maxEntries = 9999;
const BookmarkSortKeys byLastVisited{Bookmark::LastVisitedColumn, 0, 0};
const BookmarkSortKeys byRating{Bookmark::RatingColumn, 0, 0};
const BookmarkSortKeys byCategoryAndTitle{Bookmark::CategoryColumn, Bookmark::TitleColumn, 0};

// A store that does not exist gives an empty list, so the fills need no null checks of their own
// before looping.
QList<Bookmark> entriesOf(const HistoryManager *store, const BookmarkSortKeys &keys)
{
    return store ? store->sortedEntries(keys, maxEntries) : QList<Bookmark>();
}

// The whole entry travels along as the link's data, beside the location and icon. The caller must
// still add the button to a layout and connect its click.
LinkButton *linkButtonFor(QWidget *parent, Bookmark entry)
{
    LinkBookmark link;
    link.location = entry.location;
    link.icon = entry.choosePixmap(1);
    link.data = QVariant::fromValue(entry);
    return new LinkButton(parent, entry.title, link);
}

} // namespace

// The container and the heading are children of the given parent, which deletes them; the section
// only points to them. The heading starts hidden, and only the software updates fill shows one.
DashboardSection::DashboardSection(QWidget *parent, const QString &headingText)
    : container(new QWidget(parent))
    , heading(new TitleLabel(headingText, parent, 1.1))
{
    container->setAutoFillBackground(true);
    container->setBackgroundRole(QPalette::Base);
    heading->textColor = QColor(90, 103, 121);
    heading->hide();
}

// Must run before anything is added to the section, since it also creates the layout that
// addPanel() uses. Widgets that were already deleted elsewhere have turned null in their QPointer,
// and deleting null does nothing.
void DashboardSection::reset()
{
    for (const QPointer<QWidget> &widget : qAsConst(made))
        delete widget.data();
    made.clear();
    // A widget accepts only one layout, so the old one has to go before the new one is installed.
    // Deleting a layout leaves its widgets alive, which is why they are deleted separately above.
    delete container->layout();
    layout = new QVBoxLayout(container);
    layout->setContentsMargins(5, 5, 5, 5);
}

Dashboard::Dashboard(QWidget *parent)
    : AmbrelDockWindow(parent)
{
    setObjectName(QStringLiteral("dashboard"));
    setWindowTitle(QStringLiteral("Dashboard"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(true);
    body->setBackgroundRole(QPalette::Base);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(6, 6, 6, 6);
    m_updates = std::make_unique<DashboardSection>(body, QStringLiteral("Software Updates"));
    m_projects = std::make_unique<DashboardSection>(body, QStringLiteral("Projects"));
    m_favorites = std::make_unique<DashboardSection>(body, QStringLiteral("Pinned Links"));
    layout->addWidget(m_updates->heading);
    layout->addWidget(m_updates->container);
    // The stretch factors 100 here and 50 for the feeds share spare height roughly two to one; the
    // updates and pinned links get no stretch.
    layout->addWidget(m_projects->container, 100);
    layout->addWidget(m_favorites->container);
    m_feeds = new DashboardFeeds(feedHistory, body);
    connect(m_feeds, &DashboardFeeds::linkClicked, this, &Dashboard::feedLinkClicked);
    layout->addWidget(m_feeds, 50);
    scroll->setWidget(body);
    // A section's layout pointer is null until its first reset, so each section gets a layout
    // here, ahead of any fill.
    for (DashboardSection *section : {m_updates.get(), m_projects.get(), m_favorites.get()})
        section->reset();
}

Dashboard::~Dashboard() = default;

// The made list also holds plain rows, labels and buttons. The cast drops those, as well as
// entries whose widget is gone, and keeps the order in which the panels were added.
QList<DisclosurePanel *> Dashboard::panels(const DashboardSection *section) const
{
    QList<DisclosurePanel *> found;
    for (const QPointer<QWidget> &widget : section->made) {
        if (auto *panel = qobject_cast<DisclosurePanel *>(widget.data()))
            found << panel;
    }
    return found;
}

// Appends the panel at the current end of the section's layout, so the order of calls is the order
// on screen. The panel is registered for the next reset(), and the caller must not delete it.
DisclosurePanel *Dashboard::addPanel(DashboardSection &section, const QString &title)
{
    auto *panel = section.keep(new DisclosurePanel(title, section.container, nullptr, 1.1));
    TitleLabel *label = panel->heading->headingLabel();
    label->textColor = QColor(90, 103, 121);
    label->setLineColor(QColor(226, 226, 226));
    for (QWidget *widget : {static_cast<QWidget *>(panel),
                            static_cast<QWidget *>(panel->heading),
                            static_cast<QWidget *>(panel->contentFrame)}) {
        widget->setAutoFillBackground(true);
        widget->setBackgroundRole(QPalette::Base);
    }
    section.layout->addWidget(panel);
    return panel;
}

// The count is a plain field of the label, so the label has to be told to repaint. A count of 3
// reads "(3)".
void Dashboard::setCount(DisclosurePanel *panel, int count)
{
    TitleLabel *label = panel->heading->headingLabel();
    label->secondaryText = QStringLiteral("(%1)").arg(count);
    label->update();
}

void Dashboard::populateFavorites()
{
    ++m_favoritesFills;
    DashboardSection &section = *m_favorites;
    section.reset();
    section.layout->setSpacing(2);
    DisclosurePanel *panel = addPanel(section, QStringLiteral("Pinned Links"));
    panel->show();
    // Only pinned entries are listed. The panel is made and revealed even when there are none.
    for (const Bookmark &entry : entriesOf(favoritesHistory, byRating)) {
        if (!entry.pinned)
            continue;
        LinkButton *button = linkButtonFor(panel->contentFrame, entry);
        panel->contentLayout->addWidget(button);
        // linkClicked names both a signal with an address and a slot without arguments; the empty
        // qOverload picks the slot, which finds the address through sender().
        connect(button, &QToolButton::clicked, this, qOverload<>(&Dashboard::linkClicked));
        button->show();
    }
    panel->reveal();
}

// Fills from top to bottom: the open and create links, pinned projects, recent projects in one
// panel per age group, examples, the manage link and the clear button. A pinned project can appear
// twice, because the recent list does not leave it out.
void Dashboard::populateProjects()
{
    DashboardSection &section = *m_projects;
    section.reset();
    section.layout->setSpacing(2);
    MainWindowInterface &mainWindow = Service<MainWindowInterface>::get();

    auto *links = section.keep(new QWidget(section.container));
    auto *row = new QHBoxLayout(links);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(15);
    auto *open = new PlainLinkButton(
            links, QStringLiteral("Open an existing project"), nullptr, nullptr);
    auto *create
            = new PlainLinkButton(links, QStringLiteral("Create a new project"), nullptr, nullptr);
    connect(open, &QToolButton::clicked, this, [] {
        Service<PackagesMainWindow>::get().fileOpenSolutionClicked();
    });
    connect(create, &QToolButton::clicked, this, [] {
        Service<PackagesMainWindow>::get().newProject();
    });
    row->addWidget(open, 0, Qt::AlignLeft);
    row->addWidget(create, 0, Qt::AlignLeft);
    row->addStretch(100);
    section.layout->addWidget(links);
    section.layout->addSpacing(5);
    Q_UNUSED(mainWindow)

    // Pinned projects.
    DisclosurePanel *pinned = addPanel(section, QStringLiteral("Pinned Projects"));
    int pinnedCount = 0;
    for (const Bookmark &entry : entriesOf(projectHistory, byRating)) {
        if (!entry.pinned)
            continue;
        LinkButton *button = linkButtonFor(pinned->contentFrame, entry);
        pinned->contentLayout->addWidget(button);
        connect(button, &QToolButton::clicked, this, qOverload<>(&Dashboard::linkClicked));
        ++pinnedCount;
    }
    if (pinnedCount) {
        section.layout->addSpacing(10);
        pinned->reveal();
    } else {
        // The empty panel is hidden but not deleted, so panels() still returns it.
        pinned->hide();
    }

    // Recent projects by age.
    const QList<Bookmark> recent = entriesOf(projectHistory, byLastVisited);
    const QDate today = QDate::currentDate();
    if (!recent.isEmpty()) {
        DisclosurePanel *current = nullptr;
        QString currentGroup;
        int count = 0;
        // A new panel starts whenever the group differs from the previous entry's. This relies on
        // the sort by last visit to keep entries of one group together; otherwise the same heading
        // would appear more than once. For groups A, A, B the first panel gets "(2)" when B
        // begins, and B gets "(1)" after the loop.
        for (const Bookmark &entry : recent) {
            const QDate date = entry.lastVisited.date();
            const QString group = dateAgeGroup(date, today);
            if (!current || group != currentGroup) {
                if (current)
                    setCount(current, count);
                current = addPanel(section, group);
                currentGroup = group;
                count = 0;
            }
            LinkButton *button = linkButtonFor(current->contentFrame, entry);
            current->contentLayout->addWidget(button);
            connect(button, &QToolButton::clicked, this, &Dashboard::projectClicked);
            button->show();
            ++count;
            // One entry visited less than 14 days ago is enough to reveal its group: 13 days does,
            // 14 does not. An entry without a valid date does not reveal anything.
            if (date.isValid() && date.daysTo(today) < 14)
                current->reveal();
        }
        // The last group has no successor to write its count, so that happens here. The list is
        // not empty, so a panel exists.
        setCount(current, count);
    } else {
        // Without any history a single button stands in for the list. It has no address to emit,
        // so its click goes to the open project command instead.
        DisclosurePanel *panel = addPanel(section, QStringLiteral("Today"));
        const QString dash = PunctuationProvider::instance().longDash();
        auto *button = new PackageUpdateButton(*projectFilePixmap(),
                                               panel->contentFrame,
                                               QStringLiteral("No history ") + dash
                                                       + QStringLiteral(" Click to open project"),
                                               QString());
        connect(button, &QToolButton::clicked, this, [] {
            Service<PackagesMainWindow>::get().fileOpenSolutionClicked();
        });
        panel->contentLayout->addWidget(button);
        panel->reveal();
    }

    // Example projects that installed packages brought.
    DisclosurePanel *examples = nullptr;
    int exampleCount = 0;
    // An entry needs both a title containing "examples" or "samples" and one of two file suffixes,
    // all regardless of case. "Chart Examples" with chart.VEZ qualifies; "Example Chart" does not,
    // as the plural is missing. The panel is made at the first match, so no empty one appears.
    for (const Bookmark &entry : entriesOf(packageFilesHistory, byCategoryAndTitle)) {
        const QString title = entry.title.toLower();
        const QString suffix = QFileInfo(entry.location).suffix();
        if (!title.contains(QLatin1String("examples")) && !title.contains(QLatin1String("samples")))
            continue;
        if (suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) != 0
            && suffix.compare(QLatin1String("vez"), Qt::CaseInsensitive) != 0)
            continue;
        if (!examples) {
            examples = addPanel(section, QStringLiteral("Example Projects"));
            examples->conceal();
        }
        LinkButton *button = linkButtonFor(examples->contentFrame, entry);
        examples->contentLayout->addWidget(button);
        connect(button, &QToolButton::clicked, this, &Dashboard::projectClicked);
        ++exampleCount;
    }
    if (examples)
        setCount(examples, exampleCount);

    auto *manage = section.keep(new QWidget(section.container));
    auto *manageRow = new QHBoxLayout(manage);
    manageRow->setContentsMargins(0, 0, 0, 0);
    auto *manageButton
            = new PlainLinkButton(manage, QStringLiteral("Manage projects"), nullptr, nullptr);
    // The action is looked up at the click, not at the fill, so it may be set later, and a deleted
    // one is simply ignored.
    connect(manageButton, &QToolButton::clicked, this, [this] {
        if (manageProjectsAction)
            manageProjectsAction->trigger();
    });
    manageRow->addWidget(manageButton);
    manageRow->addStretch(100);
    // This row takes the section's spare height while its link stays at the top, which pushes the
    // clear button to the bottom.
    section.layout->addWidget(manage, 100, Qt::AlignTop);

    auto *last = section.keep(new QWidget(section.container));
    auto *lastRow = new QHBoxLayout(last);
    lastRow->setContentsMargins(0, 0, 0, 0);
    lastRow->addStretch(100);
    auto *clear = new AmbrelToolButton(last, "tool-no-background");
    clear->setText(QStringLiteral("Clear List"));
    clear->setToolButtonStyle(Qt::ToolButtonTextOnly);
    clear->setAutoRaise(true);
    clear->setToolTip(QString());
    clear->normalLook = AmbrelLinearGradient(33);
    clear->hoverLook = AmbrelLinearGradient(14);
    clear->auxiliaryLook = AmbrelLinearGradient(14);
    clear->checkedLook = AmbrelLinearGradient(14);
    // Without a project history the button is still shown but has nothing connected to it.
    if (projectHistory)
        connect(clear, &QToolButton::clicked, projectHistory, &HistoryManager::clear);
    lastRow->addWidget(clear);
    section.layout->addWidget(last);
}

// The download address alone decides between the offer and the plain status label, so
// releaseVersion and releaseDownloadUrl must be set before the call. When no release is known,
// reset() has deleted any earlier offer, and releaseUpdateButton has become null with it.
void Dashboard::populateSoftwareUpdates()
{
    DashboardSection &section = *m_updates;
    section.reset();
    const QString product = QString::fromLatin1(productFullName());
    if (!releaseDownloadUrl.isEmpty()) {
        auto *button = section.keep(new PackageUpdateButton(
                *packageUpdatePixmap(),
                section.container,
                QStringLiteral("New ") + product + QStringLiteral(" version ") + releaseVersion
                        + QStringLiteral(" available"),
                releaseDownloadUrl));
        releaseUpdateButton = button;
        button->setToolTip(QStringLiteral("Click to download ") + product
                           + QStringLiteral(" version ") + releaseVersion);
        connect(button, &QToolButton::clicked, this, &Dashboard::drevonUpdateClicked);
        section.layout->addWidget(button);
        button->show();
        section.heading->look = AmbrelLinearGradient(43);
    } else {
        EnvironmentPropertyValue *option = environmentOption(EnvironmentOption::CheckForUpdates);
        // A missing option counts as a disabled check, and the slider row further down is then
        // left out.
        const bool checking = option && option->toBool();
        auto *label = section.keep(new QLabel(checking ? QStringLiteral("No updates available")
                                                       : QStringLiteral("Update check disabled"),
                                              section.container));
        label->setObjectName(QStringLiteral("dashboard-updates-label"));
        section.layout->addWidget(label);
        section.heading->look = AmbrelLinearGradient(checking ? 42 : 45);
    }
    // The title takes the look's own text colour: the panels' grey-blue is unreadable on it.
    section.heading->textColor = section.heading->look.textColor;
    section.heading->paintLook = true;
    section.heading->show();
    section.heading->update();

    if (EnvironmentPropertyValue *option = environmentOption(EnvironmentOption::CheckForUpdates)) {
        auto *row = section.keep(new QWidget(section.container));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addStretch(100);
        auto *slider = new EnvironmentPropertyCheckSlider(row, option);
        slider->setObjectName(QStringLiteral("dashboard-update-check"));
        rowLayout->addWidget(slider);
        section.layout->addWidget(row);
    }
}

// Works only as the target of a button's signal: called in any other way, sender() is not a
// LinkButton and nothing is emitted.
void Dashboard::linkClicked()
{
    if (auto *button = dynamic_cast<LinkButton *>(sender()))
        emit linkClicked(button->bookmark.location);
}

void Dashboard::projectClicked()
{
    // A direct call within the same slot activation, so sender() still gives the clicked button
    // there.
    linkClicked();
}

void Dashboard::drevonUpdateClicked()
{
    // The address comes from the button's link(), not from the bookmark that linkClicked() reads.
    if (auto *button = qobject_cast<PackageUpdateButton *>(sender()))
        emit linkClicked(button->link());
}

void Dashboard::updateClicked()
{
    // A button that names one package carries the name in its "package" property.
    const QObject *button = sender();
    // A missing sender or property gives an empty name, and then no update is started.
    const QString name = button ? button->property("package").toString() : QString();
    if (!name.isEmpty())
        Service<PackagesMainWindow>::get().updatePackages(QStringList{name});
}

// The refill runs a second later from the event loop, so a handler that changed the list has
// returned before reset() deletes the buttons. Each call starts its own timer, and a timer lapses
// if the dashboard is destroyed first.
void Dashboard::favoritesChanged()
{
    QTimer::singleShot(1000, this, &Dashboard::populateFavorites);
}

void Dashboard::manageFeeds()
{
    // Null when the window was not set or has been deleted; the request is then ignored.
    if (feedsWindow)
        Service<MainWindowInterface>::get().focusWindow(feedsWindow);
}
