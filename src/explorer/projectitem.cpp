/*
 * Shows one row of the project tree, standing for a project element, a property value or a group,
 * and works out its text, picture, colours, sizes, badge and source control state. setElement()
 * derives the row's kind and sort order from the element, and most later choices switch on that
 * kind. Sizes, pictures and sort keys are worked out when first needed and kept; setters mark them
 * stale rather than compute them anew. Painting and sorting therefore trigger work through const
 * methods, which write to the kept values.
 */
#include "explorer/projectitem.h"

#include "compat/qcolorgroup.h"
#include "compat/qmimesource.h"
#include "editcore/punctuationprovider.h"
#include "explorer/exploreroptions.h"
#include "explorer/explorerservices.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "explorer/sectionsizereader.h"
#include "foundation/service.h"
#include "output/formatbytesize.h"
#include "output/sourcecontrol/pendingchangeswindow.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "projects/projectelement.h"
#include "projects/projectpropertyvalue.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellistview.h"
#include "widgets/imagecatalogue.h"
#include "widgets/listitempainter.h"
#include "widgets/palettestrip.h"
#include "widgets/textformatting.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QRegExp>
#include <QVector>

#include <list>
#include <typeinfo>

namespace {

// Flag colours and the target family are read from this configuration, whichever one is active.
const QString commonConfiguration = QStringLiteral("Common");

// One picture with its marks drawn in, found again by the base picture's cache key and a set of
// bits: 1 red, 2 purple, 4 disabled, 8 lock.
struct DecoratedEntry
{
    qint64 baseKey;
    int flags;
    QPixmap pixmap;
};

// Lives as long as the process; rows hold pointers into it.
std::list<DecoratedEntry> &decoratedCache()
{
    // A list, because adding to it never moves the entries already there; a vector would leave the
    // pointers handed out earlier dangling when it grew.
    static std::list<DecoratedEntry> entries;
    return entries;
}

QString propertyText(ProjectElement *element, const QString &name, const QString &configuration)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !element)
        return QString();
    // With a class, the system works out the value for the configuration. An unset name, a missing
    // system or a null element all end as an empty string.
    if (const PropertyClass *propertyClass = system->findPropertyClass(name))
        return system->propertyValue(element, propertyClass, configuration);
    // A property the system has no class for is looked up in the element's own configuration.
    QString value;
    element->findProperty(configuration, name, value);
    return value;
}

// The flag picture of a palette colour name, or null when it names none.
const QPixmap *namedFlag(ProjectElement *element)
{
    const QString name = propertyText(element, QStringLiteral("flag"), commonConfiguration);
    if (name.isEmpty() || !PaletteStrip::paletteNames().contains(name))
        return nullptr;
    return flagPixmap(PaletteStrip::colorForName(name));
}

// The one width that every file row's picture has, whatever its file type, flag, favourite star
// or marks (the marks are drawn into a copy of the same size), and a picture of that width; null
// when the pictures differ (an icon theme could make them differ). The pictures are made once
// for the process, so this is worked out once.
const QPixmap *filePictureStandIn()
{
    static const QPixmap *const standIn = []() -> const QPixmap * {
        const QPixmap *const typePictures[] = {cFilePixmap(),
                                               cppFilePixmap(),
                                               headerFilePixmap(),
                                               asmFilePixmap(),
                                               documentPixmap(),
                                               favoriteStarPixmap()};
        const QPixmap *first = typePictures[0];
        for (const QPixmap *picture : typePictures) {
            // The null test comes first, and the first pass checks the first picture itself, so
            // its width is never asked through a null pointer.
            if (!picture || picture->width() != first->width())
                return nullptr;
        }
        // A flag name without a picture leaves the type's picture in place.
        for (const QString &name : PaletteStrip::paletteNames()) {
            const QPixmap *flag = flagPixmap(PaletteStrip::colorForName(name));
            if (flag && flag->width() != first->width())
                return nullptr;
        }
        return first;
    }();
    return standIn;
}

// The path of rows that have none: a shared copy costs no allocation, and the first text given
// to a row's path replaces its share. Never destroyed, so rows may outlive the static objects.
const Path &noPath()
{
    static const Path *const empty = new Path;
    return *empty;
}

// The row being measured and the picture it is measured with (see ProjectItem::width).
const ProjectItem *measuredRow = nullptr;
// Both are set only while width() runs. pixmap() then answers the measured row with this picture
// instead of working out the row's own.
const QPixmap *measuredPicture = nullptr;

} // namespace

bool isFavouriteFile(const QString &name)
{
    // The patterns are made into expressions once for each list: every file of a solution is
    // matched against them as its row is made.
    static thread_local QStringList madeFrom;
    static thread_local QVector<QRegExp> expressions;
    const QStringList &patterns = ExplorerOptions::current().favouriteFilePatterns;
    // The list is compared by value, so a change of the option takes effect at the next call
    // without anyone having to announce it.
    if (expressions.isEmpty() || patterns != madeFrom) {
        madeFrom = patterns;
        expressions.clear();
        for (const QString &pattern : patterns) {
            if (!pattern.isEmpty())
                expressions.append(QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard));
        }
    }
    for (const QRegExp &expression : qAsConst(expressions)) {
        // A pattern counts when it is found anywhere in the name, not only when it covers all of
        // it: "main" picks "main.cpp". Case matters, so "Main" does not.
        if (expression.indexIn(name) >= 0)
            return true;
    }
    return false;
}

bool hasOwnOptions(ProjectElement *element)
{
    if (!element)
        return false;
    // For a file, one child of any sort is enough. Folders and projects also have files and
    // folders as children, so there only a configuration child counts.
    if (element->isFile())
        return element->firstChild() != nullptr;
    for (ProjectElement *child : element->children()) {
        if (child->isConfiguration())
            return true;
    }
    return false;
}

// The configurations, other than "Common", in which the element itself leaves itself out of
// the build; none when it is left out in "Common", in every build, where its grey row says so.
QStringList ownExcludingConfigurations(ProjectElement *element)
{
    ProjectSystem *system = ProjectSystem::instance();
    QStringList names;
    if (!system || !element || !system->excludeFromBuildClass)
        return names;
    const QString property = system->excludeFromBuildClass->name();
    // Only values stored in the element's own configurations are read here. With "Yes" in Debug
    // and Release the result is those two names; a "Yes" in "Common" discards whatever was
    // gathered before it.
    for (ProjectElement *child : element->children()) {
        if (!child->isConfiguration() || child->property(property) != QLatin1String("Yes"))
            continue;
        const QString name = child->displayName();
        if (name == QLatin1String("Common"))
            return QStringList();
        names << name;
    }
    return names;
}

// Returns the base itself when there is nothing to draw, null for a null base, and otherwise a
// pointer into the process-wide cache. Callers must neither delete nor change the result.
const QPixmap *decoratedPixmap(const QPixmap *base, bool red, bool purple, bool disabled, bool lock)
{
    if (!base || !(red || purple || disabled || lock))
        return base;
    const int flags = (red ? 1 : 0) | (purple ? 2 : 0) | (disabled ? 4 : 0) | (lock ? 8 : 0);
    // Qt gives a pixmap a new cache key when its contents change, so an altered base picture gets
    // an entry of its own instead of an outdated one.
    const qint64 key = base->cacheKey();
    std::list<DecoratedEntry> &cache = decoratedCache();
    for (const DecoratedEntry &entry : cache) {
        if (entry.baseKey == key && entry.flags == flags)
            return &entry.pixmap;
    }
    // Blended over the picture rather than copied pixel by pixel, so that the anti-aliased
    // edges of both pictures survive.
    QPixmap made = *base;
    {
        // The inner block ends the painter before the pixmap is read or copied below; a pixmap
        // must not be copied while it is being painted on.
        QPainter painter(&made);
        // Sizes are taken in logical pixels, the units the painter works in: a picture of 32
        // pixels at a ratio of 2 counts as 16. Marks sit on the bottom edge, at the left or the
        // right corner.
        const QSize size = base->size() / base->devicePixelRatio();
        const auto place = [&](const QPixmap *overlay, bool right) {
            const QSize own = overlay->size() / overlay->devicePixelRatio();
            painter.drawPixmap(
                    right ? size.width() - own.width() : 0, size.height() - own.height(), *overlay);
        };
        // Red and purple share the left corner, so only one is drawn and red wins. The lock has
        // the right corner to itself and can appear beside either.
        if (red)
            place(overlayRedPixmap(), false);
        else if (purple)
            place(overlayPurplePixmap(), false);
        if (lock)
            place(overlayLockPixmap(), true);
    }
    // Done last, so that the marks already drawn are greyed together with the picture.
    if (disabled)
        made = QIcon(made).pixmap(made.size(), QIcon::Disabled);
    cache.push_back({key, flags, made});
    return &cache.back().pixmap;
}

// Formats a value for display by the type of its class. Without a class the stored text is
// returned unchanged, and a null value gives an empty string.
QString propertyValueText(const PropertyValue *value)
{
    if (!value)
        return QString();
    const PropertyClass *propertyClass = value->propertyClass();
    QString text = value->value();
    if (!propertyClass)
        return text;
    const int type = propertyClass->type();
    const bool integer = type == PropertyClass::Integer || type == PropertyClass::HexInteger
                         || type == PropertyClass::RangedInteger;
    // Hexadecimal integers are left out here and keep their stored text, but they still take part
    // in the zero test below.
    if (type == PropertyClass::Integer || type == PropertyClass::RangedInteger) {
        text = formatThousands(value->toInt(), false);
        if (!propertyClass->suffix().isEmpty())
            text += QLatin1Char(' ') + propertyClass->suffix();
    }
    // The special text replaces the whole result, suffix included, so a zero is never shown as
    // number and special text together.
    if (integer && value->toInt() == 0 && !propertyClass->specialValueText().isEmpty())
        text = propertyClass->specialValueText();
    return text;
}

// For rows without an element, such as groups and plain file names: the caller fixes the kind,
// which is otherwise derived from the element in setElement().
ProjectItem::ProjectItem(Q3ListViewItem *parent,
                         Q3ListViewItem *after,
                         const QString &text,
                         int kind)
    : AmbrelListViewItem(parent, after)
    , path(noPath())
    , m_kind(kind)
{
    init();
    setText(0, text);
}

ProjectItem::ProjectItem(Q3ListView *view, Q3ListViewItem *after, ProjectElement *element)
    : AmbrelListViewItem(view, after)
    , path(noPath())
{
    init();
    setElement(element);
}

ProjectItem::ProjectItem(Q3ListViewItem *parent, Q3ListViewItem *after, ProjectElement *element)
    : AmbrelListViewItem(parent, after)
    , path(noPath())
{
    init();
    setElement(element);
}

ProjectItem::ProjectItem(Q3ListViewItem *parent,
                         Q3ListViewItem *after,
                         ProjectElement *owner,
                         PropertyValue *value)
    : AmbrelListViewItem(parent, after)
    , path(noPath())
    , m_ownerElement(owner)
    , m_propertyValue(value)
    , m_kind(PropertyRow)
{
    init();
    // This text serves sorting and whatever else asks for the row's text. The painted cell is
    // built separately in paintPropertyCell(), which formats the value and may show "None".
    if (value && value->propertyClass())
        setText(0, value->propertyClass()->shortText() + QLatin1String(": ") + value->value());
}

ProjectItem::~ProjectItem()
{
    // The element's link is cleared only if it still points here. When another row has taken the
    // element over, that row's link must survive the deletion of this one.
    if (m_element && m_element->explorerItem() == this)
        m_element->setExplorerItem(nullptr);
    // The explorer is told while the row still exists, so that it can drop the pointers it keeps
    // to it.
    if (m_projectListView && m_projectListView->explorer())
        m_projectListView->explorer()->forgetItem(this);
}

void ProjectItem::init()
{
    // Stays null when the row sits in some other kind of list view, which is why the pointer is
    // tested before each use.
    m_projectListView = qobject_cast<ProjectListView *>(listView());
}

ProjectItem *ProjectItem::parentItem() const
{
    // The cast is unchecked: it holds only as long as rows of this class are placed under rows of
    // the same class. For a top-level row the result is null.
    return static_cast<ProjectItem *>(parent());
}

// Ties the row to an element and resets what was derived from an earlier one. A null element
// leaves the kind, text and order as they were. The kind must be settled first, since updateText()
// and the rename setting depend on it.
void ProjectItem::setElement(ProjectElement *element)
{
    m_element = element;
    if (!element)
        return;
    switch (element->kind()) {
    case ProjectElement::Solution:
        m_kind = SolutionRow;
        break;
    case ProjectElement::Project:
        m_kind = ProjectRow;
        break;
    case ProjectElement::Folder:
        m_kind = FolderRow;
        setOrder(0);
        break;
    default:
        m_kind = FileRow;
        // Lower orders come first in the name sort, so favourites at -1 precede folders at 0, and
        // other files follow at 1. Only the part after the last slash is matched. The test for an
        // empty pattern list spares cutting up the path when nothing could match.
        setOrder(!ExplorerOptions::current().favouriteFilePatterns.isEmpty()
                                 && isFavouriteFile(
                                         element->fileName().section(QLatin1Char('/'), -1))
                         ? -1
                         : 1);
        break;
    }
    if ((m_kind == SolutionRow || m_kind == ProjectRow)
        && element->hasProperty(QStringLiteral("order"))) {
        bool ok = false;
        // Only a complete decimal number is taken over: "12" sets the order, while "12a" fails the
        // conversion and leaves it alone.
        const int order = element->property(QStringLiteral("order")).toInt(&ok, 10);
        if (ok)
            setOrder(order);
    }
    if (m_kind == ProjectRow || m_kind == FileRow)
        expandOnDoubleClick = false;
    m_pictureGeneration = -1;
    updateText();
    setRenameEnabled(0, m_kind == SolutionRow || m_kind == ProjectRow || m_kind == FolderRow);
    m_projectListView = qobject_cast<ProjectListView *>(listView());
    refreshFlags = RefreshOutputs | RefreshOptions;
    sourceControlStatus.state = 0;
}

// Rebuilds the shown text from the element's display name, and so also undoes the bare name that
// startRename() puts in. The kept picture is marked stale because the favourite star follows the
// name.
void ProjectItem::updateText()
{
    if (!m_element)
        return;
    m_pictureGeneration = -1;
    m_sortKeyKept = false;
    // Has to be set before setText(), which makes the sort key at once; a project row's key is
    // built from this member and would otherwise hold the old name.
    m_name = m_element->displayName();
    if (m_kind == SolutionRow || m_kind == ProjectRow) {
        const bool typographic = PunctuationProvider::instance().isTypographic();
        const QString open = typographic ? QString(QChar(0x2018)) : QStringLiteral("'");
        const QString close = typographic ? QString(QChar(0x2019)) : QStringLiteral("'");
        const QString format = m_kind == SolutionRow ? QStringLiteral("Solution %1%2%3")
                                                     : QStringLiteral("Project %1%2%3");
        // All three parts are filled in by one call, so a name that itself contains "%1" is not
        // expanded again. A solution named demo is shown as Solution 'demo', with curly quotes
        // when typographic punctuation is on.
        setText(0, format.arg(open, m_name, close));
    } else {
        setText(0, m_name);
    }
}

void ProjectItem::startRename(int column)
{
    // Under an explorer, a rename begins only while the explorer says that a command asked for it;
    // other attempts end here. Without an explorer there is no such limit.
    ProjectWindow *explorer = m_projectListView ? m_projectListView->explorer() : nullptr;
    if (explorer && !explorer->isRenamingByCommand())
        return;
    // The user edits the bare name, not the decorated text with its quotes. This must happen
    // before the base class opens the editor on the row's text.
    if (column == 0 && m_element && (m_kind == SolutionRow || m_kind == ProjectRow))
        setText(0, m_element->displayName());
    AmbrelListViewItem::startRename(column);
}

void ProjectItem::cancelRename(int column)
{
    AmbrelListViewItem::cancelRename(column);
    // Puts back the decorated text that startRename() replaced with the bare name.
    updateText();
}

void ProjectItem::setOutputFile(const QString &path)
{
    if (!path.isEmpty()) {
        const QDateTime time = QFileInfo(path).lastModified();
        // A rebuilt output keeps its path, so the modification time is compared too. The baseline
        // is left alone here, which lets the new sizes be shown as a difference from it.
        if (path != m_outputFile || time != m_outputTime) {
            m_outputFile = path;
            m_outputTime = time;
            sizes = SizeRecord();
            repaint();
        }
    } else if (!m_outputFile.isEmpty()) {
        // Without an output there is nothing to compare, so the baseline goes together with the
        // sizes.
        m_outputFile.clear();
        m_outputTime = QDateTime();
        sizes = SizeRecord();
        baselineSizes = SizeRecord();
        repaint();
    }
    // Folder sizes are sums over their rows, so each enclosing folder is marked for a new sum, up
    // to the first row that is not a folder. This happens even when the output itself has not
    // changed.
    for (ProjectItem *above = parentItem(); above && above->kind() == FolderRow;
         above = above->parentItem())
        above->sizes.state = SizeRecord::NotComputed;
}

void ProjectItem::computeSizes()
{
    // Only a record marked as not computed is worked on. A computed or unavailable result stays
    // until something resets it, so repainting does not read the output file again.
    if (sizes.state != SizeRecord::NotComputed)
        return;
    if (!ExplorerOptions::current().showSizes) {
        sizes = SizeRecord();
        // With sizes switched off, the numbers are dropped without reading a file and the record
        // still counts as computed. The baseline loses its numbers but keeps its state.
        const quint32 baselineState = baselineSizes.state;
        baselineSizes = SizeRecord();
        baselineSizes.state = baselineState;
        sizes.state = SizeRecord::Computed;
        repaint();
        return;
    }
    if (m_kind == FolderRow) {
        SizeRecord sum;
        for (Q3ListViewItem *child = firstChild(); child; child = child->nextSibling()) {
            auto *row = dynamic_cast<ProjectItem *>(child);
            if (!row || (row->kind() != FolderRow && row->kind() != FileRow))
                continue;
            // Nested folders are summed first by this recursion. A row whose sizes are unavailable
            // adds nothing: files with code sizes 100 and 50 beside an unreadable one make 150,
            // and the folder still counts as computed.
            row->computeSizes();
            if (row->sizes.state == SizeRecord::Computed) {
                sum.code += row->sizes.code;
                sum.data += row->sizes.data;
                sum.readOnly += row->sizes.readOnly;
            }
        }
        sum.state = SizeRecord::Computed;
        sizes = sum;
        // A folder never has a computed baseline after this, so it shows its total and not a
        // difference.
        baselineSizes.state = SizeRecord::NotComputed;
        repaint();
        return;
    }
    ExplorerServices::SectionSizes read;
    bool ok = false;
    if (!m_outputFile.isEmpty()) {
        try {
            ok = Service<ExplorerServices::SectionSizeReader>::get().read(m_outputFile, read);
        } catch (...) {
            // A damaged output shows no sizes; the row stays usable.
            ok = false;
        }
    }
    if (!ok) {
        sizes = SizeRecord();
        // Distinct from not computed, so that a missing or unreadable output is not tried again at
        // each repaint.
        sizes.state = SizeRecord::Unavailable;
        return;
    }
    sizes.code = read.code;
    sizes.data = read.data;
    sizes.readOnly = read.readOnly;
    sizes.state = SizeRecord::Computed;
    repaint();
}

// Read-only data belongs to either code or data, never to both. With code 100, data 20 and
// read-only 30, the option gives code 130 and data 20; without it they are 100 and 50. The sum is
// widened to 64 bits before the addition.
qint64 ProjectItem::codeSize(const SizeRecord &record) const
{
    return ExplorerOptions::current().countReadOnlyAsCode ? qint64(record.code) + record.readOnly
                                                          : record.code;
}

qint64 ProjectItem::dataSize(const SizeRecord &record) const
{
    return ExplorerOptions::current().countReadOnlyAsCode ? record.data
                                                          : qint64(record.data) + record.readOnly;
}

Path ProjectItem::filePath() const
{
    if (m_element && (m_kind == SolutionRow || m_kind == FileRow)) {
        // The element's path may depend on the configuration, so it is resolved for the active one
        // just before it is read. Other kinds of row return the path stored in the row, which is
        // empty unless someone set it.
        m_element->resolvePath(ProjectWindow::activeConfiguration());
        return m_element->resolvedPath();
    }
    return path;
}

QString ProjectItem::fileName() const
{
    // Project and folder rows that have an element name no file, even if a path was set on the
    // row; filePath() still returns that path.
    if (m_element && m_kind != SolutionRow && m_kind != FileRow)
        return QString();
    return filePath().filePath();
}

QString ProjectItem::sizeText(int column) const
{
    if (!ExplorerOptions::current().showSizes)
        return QString();
    // Sizes are worked out the first time a cell's text is asked for. The cast is needed because
    // text() is const in the list view's interface.
    const_cast<ProjectItem *>(this)->computeSizes();
    const auto measure = [&](const SizeRecord &record) {
        return column == 1 ? codeSize(record) : dataSize(record);
    };
    QString sign;
    qint64 value = 0;
    // With both records computed the change is shown: 1200 against a baseline of 1000 gives 200
    // with a plus sign. The value is made positive first, since the sign is added separately.
    if (sizes.state == SizeRecord::Computed && baselineSizes.state == SizeRecord::Computed) {
        value = measure(sizes) - measure(baselineSizes);
        if (value < 0) {
            sign = QStringLiteral("-");
            value = -value;
        } else if (value > 0) {
            sign = QStringLiteral("+");
        }
    }
    // Reached without a baseline and also when nothing has changed; both cases show the full size,
    // without a sign. A size of zero, which is also what an unavailable record normally holds,
    // becomes blanks rather than a "0".
    if (value == 0) {
        sign.clear();
        value = quint32(measure(sizes));
        if (value == 0)
            return QStringLiteral("   ");
    }
    const ExplorerOptions &options = ExplorerOptions::current();
    const QString number
            = options.sizeFormat != 0 ? formatByteSize(
                      unsigned(value), options.byteSizeUnits, QString(), QString(), false, true)
                                      : formatThousands(value, false);
    // Folder totals stand in square brackets to set them apart from the sizes of single files.
    return (m_kind == FolderRow ? QStringLiteral(" [%1%2] ") : QStringLiteral(" %1%2 "))
            .arg(sign, number);
}

QString ProjectItem::text(int column) const
{
    if (column == 1 || column == 2)
        return sizeText(column);
    return AmbrelListViewItem::text(column);
}

QString ProjectItem::key(int column, bool ascending) const
{
    // Leaves out the quotes shown in the row, so switching the punctuation style does not disturb
    // the order. The lone "%2" works because arg() fills the lowest-numbered marker present.
    if (m_kind == ProjectRow)
        return QStringLiteral("Project %2").arg(m_name);
    return AmbrelListViewItem::key(column, ascending);
}

// Returns the kept key for column 0, making it again only after updateText() has marked it stale.
// Keeping it avoids building strings for each comparison of a sort.
const QString &ProjectItem::sortKey() const
{
    if (!m_sortKeyKept) {
        m_sortKey = key(0, true);
        m_sortKeyKept = true;
    }
    return m_sortKey;
}

void ProjectItem::setText(int column, const QString &text)
{
    AmbrelListViewItem::setText(column, text);
    if (column == 0) {
        // Kept while the text is at hand; a project row's key is made of its name.
        m_sortKey = key(0, true);
        m_sortKeyKept = true;
    }
}

// Orders by group first and by name last. For the name column, projects and folders precede
// solutions, then the lower order number wins, then the keys are compared by locale.
int ProjectItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    // Two rows of this class ordered by name, what every sort of the tree does: the same order
    // as below, from the kept keys and without a cast.
    if (column == 0 && other && typeid(*this) == typeid(ProjectItem)
        && typeid(*other) == typeid(ProjectItem)) {
        const auto *row = static_cast<const ProjectItem *>(other);
        if (m_kind == SolutionRow && (row->m_kind == ProjectRow || row->m_kind == FolderRow))
            return 1;
        if ((m_kind == ProjectRow || m_kind == FolderRow) && row->m_kind == SolutionRow)
            return -1;
        // Example: a favourite file at -1 sorts before a folder at 0 whatever their names are,
        // since the names only decide between equal orders.
        if (row->order != order)
            return row->order < order ? 1 : -1;
        return sortKey().localeAwareCompare(row->sortKey());
    }
    auto *row = dynamic_cast<ProjectItem *>(other);
    if (row) {
        // Two file rows compare by number, because their formatted texts would put 1000 before
        // 200. Both records are computed first, as a row that was never painted may not have its
        // sizes yet.
        if (m_kind == FileRow && row->kind() == FileRow && (column == 1 || column == 2)) {
            const_cast<ProjectItem *>(this)->computeSizes();
            row->computeSizes();
            const qint64 mine = column == 1 ? codeSize(sizes) : dataSize(sizes);
            const qint64 theirs
                    = column == 1 ? row->codeSize(row->sizes) : row->dataSize(row->sizes);
            return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
        }
        if (m_kind == SolutionRow && (row->kind() == ProjectRow || row->kind() == FolderRow))
            return 1;
        if ((m_kind == ProjectRow || m_kind == FolderRow) && row->kind() == SolutionRow)
            return -1;
    }
    return AmbrelListViewItem::compare(other, column, ascending);
}

// Asks for the value in the active configuration, so the answer can change when the user switches
// configuration. Without a system, an element or the property's class, nothing counts as excluded.
bool ProjectItem::isExcluded() const
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !m_element || !system->excludeFromBuildClass)
        return false;
    return system->propertyValue(
                   m_element, system->excludeFromBuildClass, ProjectWindow::activeConfiguration())
           == QLatin1String("Yes");
}

QColor ProjectItem::textColor(int column) const
{
    const ExplorerOptions &options = ExplorerOptions::current();
    if (column == 1 || column == 2) {
        // Growth is shown in orange and shrinkage in green. Equal sizes, or a missing baseline,
        // fall through to the blue below. The sizes are not computed here, only read as they
        // stand.
        if (sizes.state == SizeRecord::Computed && baselineSizes.state == SizeRecord::Computed) {
            const quint32 now = quint32(column == 1 ? codeSize(sizes) : dataSize(sizes));
            const quint32 before
                    = quint32(column == 1 ? codeSize(baselineSizes) : dataSize(baselineSizes));
            if (now > before)
                return QColor(244, 151, 88);
            if (now < before)
                return QColor(134, 210, 126);
        }
        return QColor(51, 153, 255);
    }
    if (column != 0)
        return AmbrelListViewItem::textColor(column);
    switch (m_kind) {
    case SolutionRow:
    case FolderRow:
        // Exclusion is tested before the colour by kind, so an excluded row is grey whether or not
        // that option is on.
        if (isExcluded())
            return QColor(128, 128, 128);
        return options.colourRowsByKind ? QColor(0, 0, 160) : AmbrelListViewItem::textColor(0);
    case ProjectRow:
        if (isExcluded())
            return QColor(128, 128, 128);
        return options.colourRowsByKind ? QColor(160, 0, 0) : AmbrelListViewItem::textColor(0);
    case PropertyRow:
    case OptionsGroupRow:
    case DependenciesGroupRow:
    case ConfigurationRow:
    case OutputFilesGroupRow:
        return options.colourRowsByKind ? QColor(0, 128, 0) : AmbrelListViewItem::textColor(0);
    default:
        if (m_element && isExcluded())
            return QColor(128, 128, 128);
        return AmbrelListViewItem::textColor(0);
    }
}

int ProjectItem::width(const QFontMetrics &fm, const Q3ListView *lv, int column) const
{
    if (column == 0 && m_kind == FileRow && m_element) {
        // The width counts only the picture's width, which every file row's picture shares:
        // measured with a stand-in, the row's own picture (its file type, flag and marks) is
        // worked out only once the row is painted, not for every row of a large solution.
        if (const QPixmap *standIn = filePictureStandIn()) {
            struct Measuring
            {
                ~Measuring()
                {
                    measuredRow = nullptr;
                    measuredPicture = nullptr;
                }
            } measuring;
            measuredRow = this;
            measuredPicture = standIn;
            return AmbrelListViewItem::width(fm, lv, column);
        }
    }
    // Reached by file rows too when the pictures differ in width; the row is then measured with
    // its real picture.
    if (column != 1 && column != 2)
        return AmbrelListViewItem::width(fm, lv, column);
    const QFont font = monospace ? itemFont(lv, column, bold, underline, true) : lv->font();
    // The size columns have a fixed width made from a sample number, so measuring a row never
    // causes its output file to be read.
    return QFontMetrics(font).horizontalAdvance(QStringLiteral("10,000,000")) + 10;
}

// Chooses the picture in rising priority: the file type first, then for file rows a named flag,
// and a favourite star above both. Marks for the file's origin and exclusion are drawn over
// whichever was chosen.
const QPixmap *ProjectItem::filePixmap() const
{
    const QPixmap *picture = nullptr;
    if (m_element) {
        const QString type = Service<ExplorerServices::ProjectQueries>::get().fileType(
                m_element, ProjectWindow::activeConfiguration());
        if (type == QLatin1String("C"))
            picture = cFilePixmap();
        else if (type == QLatin1String("C++"))
            picture = cppFilePixmap();
        else if (type == QLatin1String("Header"))
            picture = headerFilePixmap();
        else if (type == QLatin1String("Assembly"))
            picture = asmFilePixmap();
        else
            picture = documentPixmap();
    } else {
        // Rows without an element have no project data to ask, so the file name alone decides.
        // They also get no marks, as the early return below shows.
        picture = documentTypePixmap(fileName());
    }
    if (m_kind == FileRow) {
        if (isFavouriteFile(AmbrelListViewItem::text(0)))
            picture = favoriteStarPixmap();
        else if (const QPixmap *flag = namedFlag(m_element))
            picture = flag;
    }
    if (!m_element)
        return picture;
    const ExplorerOptions &options = ExplorerOptions::current();
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *parent = m_element->parentElement();
    const bool dynamicParent = system && parent && system->isDynamicFolder(parent);
    bool red = false;
    bool purple = false;
    // Files in a dynamic folder never take the purple mark, even when the option for the red one
    // is off: the second branch is not tried for them.
    if (dynamicParent) {
        red = options.markDynamicFolders;
    } else if (options.markExternalFiles) {
        // The path has to be resolved before it is tested. A path that resolves to nothing is not
        // marked as external.
        m_element->resolvePath(ProjectWindow::activeConfiguration());
        purple = !m_element->resolvedPath().isEmpty() && !m_element->inProjectDirectory();
    }
    return decoratedPixmap(picture, red, purple, isExcluded(), false);
}

const QPixmap *ProjectItem::pixmap(int column) const
{
    if (column != 0)
        return AmbrelListViewItem::pixmap(column);
    if (measuredRow == this)
        return measuredPicture;
    // Folder and group pictures follow the open state, and are few; the others are kept.
    if (m_kind == FolderRow || m_kind > FileNameRow || m_kind == PropertyRow)
        return computePixmap();
    ProjectWindow::activeConfiguration();
    // The kept picture holds as long as the explorer's generation number stays the same.
    // updateText() and setElement() store -1 to force a new picture for this row alone.
    if (m_pictureGeneration != ProjectWindow::pictureGeneration()) {
        m_picture = computePixmap();
        m_pictureGeneration = ProjectWindow::pictureGeneration();
    }
    return m_picture;
}

const QPixmap *ProjectItem::computePixmap() const
{
    ProjectSystem *system = ProjectSystem::instance();
    switch (m_kind) {
    case SolutionRow: {
        // A named flag takes precedence over the picture that tells an imported solution from
        // others.
        if (const QPixmap *flag = namedFlag(m_element))
            return flag;
        return m_element && m_element->isImported() ? windowGearPixmap() : windowDocumentPixmap();
    }
    case ProjectRow: {
        // A stored path on a project row decides at once, before any property of the element is
        // looked up.
        if (!path.isEmpty())
            return cmakePixmap();
        const QString type
                = system && m_element ? system->propertyValue(
                          m_element, system->projectTypeClass, ProjectWindow::activeConfiguration())
                                      : QString();
        const QPixmap *picture = windowPixmap();
        if (type == QLatin1String("Library") || type == QLatin1String("Externally Built Library"))
            picture = windowGreenPixmap();
        else if (type == QLatin1String("Staging") || type == QLatin1String("Combining"))
            picture = folderArrowPixmap();
        const QString family
                = propertyText(m_element, QStringLiteral("target_family"), commonConfiguration);
        // A family that is set and is not "ARM" greys the picture; an unset one does not. The lock
        // is independent of this and appears when the project cannot be built, so both may apply.
        const bool disabled = !family.isEmpty() && family != QLatin1String("ARM");
        const bool lock = !Service<ExplorerServices::ProjectQueries>::get().isBuildable(m_element);
        return decoratedPixmap(picture, false, false, disabled, lock);
    }
    case FolderRow: {
        const QPixmap *picture = isOpen() ? folderOpenPixmap() : folderClosedPixmap();
        const bool red = ExplorerOptions::current().markDynamicFolders && system && m_element
                         && system->isDynamicFolder(m_element);
        return decoratedPixmap(picture, red, false, isExcluded(), false);
    }
    case FileRow:
    case FileNameRow:
        return filePixmap();
    case PropertyRow:
        return propertyListPixmap();
    case OptionsGroupRow:
    case DependenciesGroupRow:
    case OutputFilesGroupRow:
        return isOpen() ? folderClosedItemsPixmap() : folderOpenItemsPixmap();
    case ConfigurationRow:
        return isOpen() ? folderGreenPixmap() : folderItemsPixmap();
    default:
        return AmbrelListViewItem::pixmap(0);
    }
}

// Returns the source control icon, or null when the row takes no status, the option is off, or the
// explorer is absent or not connected.
const QPixmap *ProjectItem::auxiliaryPixmap() const
{
    if (!takesSourceControlStatus() || !ExplorerOptions::current().showSourceControlIcons)
        return nullptr;
    const ProjectWindow *explorer = m_projectListView ? m_projectListView->explorer() : nullptr;
    if (!explorer || !explorer->sourceControlConnected)
        return nullptr;
    return &sourceControlStatusPixmap(sourceControlStatus);
}

bool ProjectItem::takesSourceControlStatus() const
{
    // A project row takes part only when it has a path of its own, since otherwise there is no
    // file whose state could be asked for.
    return m_kind == SolutionRow || m_kind == FileRow || (m_kind == ProjectRow && !path.isEmpty());
}

// Clears the details that describe a controlled file. The state, status text, repository path and
// icon stay, as the caller sets those itself.
void ProjectItem::clearSourceControlStatus()
{
    sourceControlStatus.flags = 0;
    sourceControlStatus.baseRevision.clear();
    sourceControlStatus.headRevision.clear();
    sourceControlStatus.detail.clear();
    sourceControlStatus.extra.clear();
}

// Sets the row's state and brings everything derived from it into line: repository path, icon,
// text, badge colour and picture. The requested state is only honoured for rows that take a status
// while the explorer is connected; others become not controllable.
void ProjectItem::updateSourceControlStatus(int state)
{
    ProjectWindow *explorer = m_projectListView ? m_projectListView->explorer() : nullptr;
    SourceControlStatus &status = sourceControlStatus;
    const bool connected = explorer && explorer->sourceControlConnected;
    status.state = takesSourceControlStatus() && connected ? state
                                                           : SourceControlStatus::NotControllable;
    if (status.state == SourceControlStatus::Unknown) {
        QString relative;
        // The explorer cannot be null here, because the unknown state is only kept when there is a
        // connected one. The file path is cleaned first so that the comparison with the root is
        // not misled by "." or ".." parts.
        if (sourceControlRelativePath(QFile::decodeName(explorer->sourceControlRoot),
                                      QDir::cleanPath(filePath().filePath()),
                                      relative)) {
            status.repositoryPath = relative;
            // The repository path is filled in before the row is indexed, so that the explorer
            // finds it there.
            explorer->indexSourceControlRow(this);
        } else {
            // Outside the working directory: never asked for, never listed.
            status.state = SourceControlStatus::NotControllable;
            status.repositoryPath.clear();
            explorer->unindexSourceControlRow(this);
        }
    }

    if (m_kind == SolutionRow)
        status.icon = *windowDocumentPixmap();
    else if (takesSourceControlStatus() && pixmap(0))
        status.icon = *pixmap(0);
    else
        status.icon = *documentPixmap();

    // The badge has its own ranking, in which a conflict comes first. A file both in conflict and
    // modified thus reads "Modified" on a red badge, while one that is merely modified has an
    // orange one.
    int badge = AmbrelLinearGradient::Empty;
    switch (status.state) {
    case SourceControlStatus::Controlled:
        if (status.flags & SourceControlStatus::Modified)
            status.statusText = QStringLiteral("Modified");
        else if (status.flags & SourceControlStatus::UpdateAvailable)
            status.statusText = QStringLiteral("Update Available");
        else if (status.flags & SourceControlStatus::Added)
            status.statusText = QStringLiteral("Added");
        else if (status.flags & SourceControlStatus::Removed)
            status.statusText = QStringLiteral("Removed");
        else
            status.statusText = QStringLiteral("Clean");
        if (status.flags & SourceControlStatus::Conflict)
            badge = AmbrelLinearGradient::Red;
        else if (status.flags & SourceControlStatus::Modified)
            badge = AmbrelLinearGradient::Orange;
        else if (status.flags & SourceControlStatus::UpdateAvailable)
            badge = AmbrelLinearGradient::Gray;
        break;
    case SourceControlStatus::Unknown:
        status.statusText = QStringLiteral("Unknown at Present");
        // The flags and revisions of an earlier answer no longer describe the file, so they are
        // dropped until a new answer arrives.
        clearSourceControlStatus();
        break;
    case SourceControlStatus::NotControlled:
        status.statusText = QStringLiteral("Not Controlled");
        clearSourceControlStatus();
        break;
    default:
        status.statusText = QStringLiteral("Not Controllable");
        clearSourceControlStatus();
        break;
    }
    setText(3, status.statusText);
    setBackgroundColor(3, badge);

    // A row that is no longer controlled loses the picture of its old state, which would
    // otherwise claim a state the row no longer has.
    if (status.state == SourceControlStatus::Unknown) {
        setPixmap(3, *vcsWaitPixmap());
    } else if (status.state == SourceControlStatus::Controlled) {
        if (status.flags & SourceControlStatus::UpdateAvailable)
            setPixmap(3, *vcsRevertPixmap());
        else if (status.flags & SourceControlStatus::Modified)
            setPixmap(3, *vcsIncomingPixmap());
        else
            setPixmap(3, *vcsServerPixmap());
    } else {
        setPixmap(3, QPixmap());
    }

    repaint();
    if (explorer && explorer->pendingChangesWindow)
        explorer->pendingChangesWindow->addItem(status);
}

QString ProjectItem::badgeText(int column, int index) const
{
    // Only the first badge of the name column has text, so everything there is to say is joined
    // into that one string.
    if (column != 0 || index > 0 || !m_element)
        return QString();
    const ExplorerOptions &options = ExplorerOptions::current();
    // A solution shows only its number of projects. Just the direct children are counted, and a
    // solution without projects has no badge.
    if (m_kind == SolutionRow && options.showSolutionProjectCount) {
        int projects = 0;
        for (ProjectElement *child : m_element->children()) {
            if (child->isProject())
                ++projects;
        }
        if (projects == 0)
            return QString();
        return projects == 1 ? QStringLiteral("1 project")
                             : QStringLiteral("%1 projects").arg(projects);
    }
    // The kind and the option are tested first, so the service and the search through the children
    // are only reached for rows that could show this text.
    const bool modifiedOptions
            = (m_kind == FolderRow || m_kind == FileRow) && options.showModifiedOptions
              && Service<ExplorerServices::ProjectQueries>::get().isBuildable(m_element)
              && hasOwnOptions(m_element);
    QStringList parts;
    if (m_kind == FolderRow && options.showFolderFileCount) {
        const int files = ProjectSystem::countFiles(m_element);
        if (files > 0)
            parts << (files == 1 ? QStringLiteral("1 file")
                                 : QStringLiteral("%1 files").arg(files));
    }
    if (modifiedOptions)
        parts << QStringLiteral("modified options");
    // A row left out of some builds only says which: its look follows the active
    // configuration alone.
    if (m_kind == ProjectRow || m_kind == FolderRow || m_kind == FileRow) {
        const QStringList excluding = ownExcludingConfigurations(m_element);
        if (!excluding.isEmpty())
            parts << QStringLiteral("excluded in ") + excluding.join(QStringLiteral(", "));
    }
    // A folder with three files, own options and an exclusion reads "3 files, modified options,
    // excluded in Release". With no parts the result is empty.
    return parts.join(QStringLiteral(", "));
}

void ProjectItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    // Runs for each painted cell, so the explorer hears about the rows that are really being
    // drawn.
    if (m_projectListView && m_projectListView->explorer())
        m_projectListView->explorer()->promoteItem(this);
    if (m_kind == PropertyRow && column == 0) {
        paintPropertyCell(p, cg, width);
        return;
    }
    AmbrelListViewItem::paintCell(p, cg, column, width, alignment);
}

// Tells whether the shown value was set in some configuration; if not, the row is painted as
// "None". A value that is not a project's own, or a missing system, cannot be traced, so it counts
// as set whenever it exists.
bool ProjectItem::hasSourceConfiguration() const
{
    auto *value = dynamic_cast<ProjectPropertyValue *>(m_propertyValue.get());
    ProjectSystem *system = ProjectSystem::instance();
    if (!value || !system)
        return m_propertyValue != nullptr;
    PropertySourceList sources;
    system->propertyValue(
            value->element(), value->propertyClass(), value->configuration(), &sources);
    // A source without a configuration name does not count as a setting, so a value that comes
    // only from such sources gives false.
    for (const PropertySource &source : sources) {
        if (!source.configuration.isEmpty())
            return true;
    }
    return false;
}

void ProjectItem::paintPropertyCell(QPainter *p, const QColorGroup &cg, int width)
{
    const QRect cell(0, 0, width, height());
    p->fillRect(cell, cg.color(QPalette::Base));
    AmbrelListView *view = ambrelListView();
    const bool current = listView() && listView()->currentItem() == this;
    // One background is chosen, in this order: selection, hover, then the row's usual colour. The
    // plain base colour painted before remains only where no Ambrel view is present.
    if (isSelected()) {
        paintSelection(this, p, cg, cell);
    } else if (view && view->hoverItem == this) {
        AmbrelLinearGradient look(27);
        look.left = QColor();
        look.right = QColor();
        look.paintGradient(p, QRectF(cell), true, 0);
    } else if (view) {
        p->fillRect(cell, view->backgroundColor(this));
    }
    int x = 4;
    if (const QPixmap *picture = pixmap(0)) {
        p->drawPixmap(2, (height() - picture->height()) / 2, *picture);
        // The text starts 6 pixels after the picture: one 16 pixels wide, drawn at 2, puts it at
        // 24. Without a picture it starts at 4.
        x = 2 + picture->width() + 6;
    }
    const QFont font = itemFont(listView(), 0, bold, underline, monospace);
    p->setFont(font);
    p->setPen(current ? textColor(0) : QColor(Qt::black));
    const QString label = (m_propertyValue && m_propertyValue->propertyClass()
                                   ? m_propertyValue->propertyClass()->shortText()
                                   : QString())
                          + QLatin1String(": ");
    // The width is kept from going below zero, as the column can be narrower than the picture and
    // label before the text.
    const QRect textRect(x, 0, qMax(0, width - x), height());
    p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, label);
    // The label is measured in the font it was drawn with, so the value follows it directly
    // whatever the row's font settings.
    x += QFontMetrics(font).horizontalAdvance(label) + 3;
    p->setPen(cg.mid());
    const QRect valueRect(x, 0, qMax(0, width - x), height());
    if (!hasSourceConfiguration()) {
        QFont italic = font;
        italic.setItalic(true);
        p->setFont(italic);
        p->drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("None"));
        return;
    }
    p->drawText(
            valueRect, Qt::AlignLeft | Qt::AlignVCenter, propertyValueText(m_propertyValue.get()));
}

// Decides by the row alone and does not look at the dragged data; that is left to the explorer's
// drop handler. Rows without an element, such as groups and property rows, refuse the drop.
bool ProjectItem::acceptDrop(const QMimeSource *mime) const
{
    Q_UNUSED(mime)
    return m_element
           && (m_element->isSolution() || m_element->isProject() || m_element->isFolder()
               || m_element->isFile());
}

void ProjectItem::dropped(QDropEvent *event)
{
    ProjectListView *view = qobject_cast<ProjectListView *>(listView());
    if (!view || !view->explorer() || !event)
        return;
    // The wrapper lives on the stack and refers to the event's data, so the explorer must finish
    // with it before itemDropped() returns.
    const QMimeDataSource source(event->mimeData());
    view->explorer()->itemDropped(this, &source);
}
