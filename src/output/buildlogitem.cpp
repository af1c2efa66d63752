/*
 * Builds, measures and paints the rows of a build log. Diagnostics reach a row through count, and
 * refresh turns the counts and the message into the picture and text of column 0. Rows that stand
 * for work also keep times, steps and status in a Work block, which updateTimes fills and the
 * paint methods read. paintsItself decides the route: top-level rows without the Compact flag get
 * the two-line painting here, while the others go to the base class. applyFlags should come before
 * timing, because it stores the Clock bit and the start time that updateTimes and advanceAnimation
 * depend on.
 */
#include "output/buildlogitem.h"

#include "compat/q3listview.h"
#include "compat/qcolorgroup.h"
#include "output/buildlog.h"
#include "output/formatbytesize.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellistview.h"
#include "widgets/imagecatalogue.h"
#include "widgets/listitempainter.h"
#include "widgets/textformatting.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPolygonF>
#include <QStringView>

#include <array>
#include <utility>

namespace {

constexpr int leftCentredLine = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

// Holds the one time source shared by all rows. It starts out as an empty function, which
// currentTime takes as the sign to read the system clock.
BuildLogItem::TimeSource &clockFunction()
{
    static BuildLogItem::TimeSource clock;
    return clock;
}

// The fallback covers two cases: the settings object does not exist, or it has no value at this
// position. Painting code can therefore ask for options at any time.
int intOption(int position, int fallback)
{
    if (!environmentSettings)
        return fallback;
    const EnvironmentPropertyValue *value = environmentSettings->option(position);
    return value ? value->toInt() : fallback;
}

bool boolOption(int position, bool fallback)
{
    if (!environmentSettings)
        return fallback;
    const EnvironmentPropertyValue *value = environmentSettings->option(position);
    return value ? value->toBool() : fallback;
}

int byteUnitMode()
{
    return intOption(EnvironmentOption::SizeUnitStyle, 0);
}

// The expand arrow of a row with rows below it: a solid triangle in the box, pointing right
// when the row is closed and down when it is open, in a soft shade of the text colour.
void paintArrow(QPainter *p, const QRect &box, bool open, const QColor &text)
{
    QColor colour = text;
    colour.setAlpha(170);
    const qreal l = box.left();
    const qreal t = box.top();
    const qreal s = box.width();
    QPolygonF triangle;
    if (open)
        triangle << QPointF(l, t + s * 0.25) << QPointF(l + s, t + s * 0.25)
                 << QPointF(l + s / 2, t + s * 0.8);
    else
        triangle << QPointF(l + s * 0.25, t) << QPointF(l + s * 0.8, t + s / 2)
                 << QPointF(l + s * 0.25, t + s);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(colour);
    p->drawPolygon(triangle);
    p->restore();
}

// The advances of a font's Latin-1 characters one by one, so that a row's text is measured
// without shaping it; the table is made again when the font changes.
const std::array<qreal, 256> *advanceTable(const QFont &font)
{
    struct Table
    {
        QFont font;
        bool made = false;
        std::array<qreal, 256> advances{};
    };
    static Table table;
    // The made flag is needed besides the font comparison: a default-constructed QFont can equal
    // the font asked for, and the table would then be returned with all advances still zero.
    if (!table.made || !(table.font == font)) {
        const QFontMetricsF metrics(font);
        for (int c = 0; c < 256; ++c)
            table.advances[size_t(c)] = metrics.horizontalAdvance(QChar(c));
        table.font = font;
        table.made = true;
    }
    return &table.advances;
}

// The width the kit gives a word when it wraps a row's text: the shaped width of the word and
// a blank. Log messages repeat their words, so each is shaped once per font.
int wordWidth(const QFontMetrics &metrics, const QFont &font, QStringView word)
{
    struct Cache
    {
        QFont font;
        bool made = false;
        QHash<QString, int> widths;
    };
    static Cache cache;
    if (!cache.made || !(cache.font == font) || cache.widths.size() > 20000) {
        cache.widths.clear();
        cache.font = font;
        cache.made = true;
    }
    const QString key = word.toString();
    const auto found = cache.widths.constFind(key);
    if (found != cache.widths.constEnd())
        return *found;
    const int width = metrics.horizontalAdvance(key + QLatin1Char(' '));
    cache.widths.insert(key, width);
    return width;
}

// The lines the kit's word wrapping gives a text (its own rule, word widths taken from the
// cache), or -1 when the text has a tab or a character outside Latin-1, or when whether it
// fits whole is too close to tell without shaping it all.
int wrappedLineCount(
        const QString &text, const QFont &font, const QFontMetrics &metrics, int start, int limit)
{
    const std::array<qreal, 256> &advances = *advanceTable(font);
    const QChar *data = text.constData();
    const int length = text.size();
    // The kit keeps a text that fits whole, with room to spare, on one line; the sum of the
    // characters' advances is the shaped width within a pixel or two.
    qreal whole = 0;
    for (int i = 0; i < length; ++i) {
        const ushort c = data[i].unicode();
        if (c >= 256 || c == '\t')
            return -1;
        whole += advances[c];
    }
    const qreal reach = start + whole + 2 * metrics.averageCharWidth();
    // The summed advances can differ a little from the shaped width, so a result within 3 pixels
    // of the limit is left undecided. With limit 300, a reach of 296 gives one line, 298 gives -1
    // and 304 goes on to the word loop.
    if (qAbs(reach - limit) <= 3)
        return -1;
    if (reach < limit)
        return 1;
    int lineWidth = 0;
    int lines = 1;
    for (int i = 0; i < length;) {
        if (data[i] == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        const int wordStart = i;
        while (i < length && data[i] != QLatin1Char(' '))
            ++i;
        const int ww = wordWidth(metrics, font, QStringView(data + wordStart, i - wordStart));
        if (lineWidth != 0 && start + lineWidth + ww >= limit) {
            ++lines;
            lineWidth = ww;
        } else {
            lineWidth += ww;
        }
    }
    return lines;
}

// The small font of status lines and badges: four fifths of the size, at least 8.
QFont smallFont(const QFont &font)
{
    QFont small = font;
    if (font.pointSize() > 0)
        small.setPointSize(qMax(8, 4 * font.pointSize() / 5));
    else if (font.pixelSize() > 0)
        small.setPixelSize(qMax(8, 4 * font.pixelSize() / 5));
    return small;
}

// Formats milliseconds, cutting off rather than rounding. Below ten seconds one decimal is shown:
// 2350 gives 2 whole seconds and 23 - 20 = 3 tenths, so "2.3s". Up to 59999 only whole seconds
// appear, and from there minutes: 125000 gives 2 minutes and 125 - 120 = 5 seconds, "2:05s".
QString timeTextOf(qint64 t)
{
    if (t <= 9999) {
        return formatThousands(t / 1000, false) + QLatin1Char('.')
               + QString::number(t / 100 - 10 * (t / 1000)) + QLatin1Char('s');
    }
    if (t <= 59999)
        return formatThousands(t / 1000, false) + QLatin1Char('s');
    const qint64 minutes = t / 60000;
    const qint64 seconds = t / 1000 - 60 * minutes;
    return QString::asprintf("%lld:%02llds", minutes, seconds);
}

} // namespace

BuildLogItem::BuildLogItem(Q3ListView *view, Q3ListViewItem *after, int locatedIndex)
    : AmbrelListViewItem(view, after)
{
    init(locatedIndex);
}

BuildLogItem::BuildLogItem(Q3ListViewItem *parent, Q3ListViewItem *after, int locatedIndex)
    : AmbrelListViewItem(parent, after)
{
    init(locatedIndex);
}

// Both constructors end here. Every row starts with the faint picture, and it stays until a count
// makes refresh choose another or a picture is set directly.
void BuildLogItem::init(int locatedIndex)
{
    m_locatedIndex = locatedIndex;
    setPixmap(0, *faintPixmap());
}

// For reading: a row without a Work block answers with one shared set of defaults, so that asking
// for a time or status allocates nothing. Use work() only to write, as it creates the block for
// good.
const BuildLogItem::Work &BuildLogItem::workOrNone() const
{
    static const Work none;
    return m_work ? *m_work : none;
}

BuildLogItem::Work &BuildLogItem::work()
{
    if (!m_work)
        m_work = std::make_unique<Work>();
    return *m_work;
}

// The parent may hold this row as its cached last child, and lastChild would then follow a
// dangling pointer. The cast gives null for a top-level row or a parent of another class, and
// nothing needs clearing then.
BuildLogItem::~BuildLogItem()
{
    if (auto *up = dynamic_cast<BuildLogItem *>(parent())) {
        if (up->m_lastChild == this)
            up->m_lastChild = nullptr;
    }
    // Rows of a deleted subtree no longer know their view, so the row keeps its log.
    if (m_log)
        m_log->rowDeleted(this);
}

// Passing an empty function brings the system clock back.
void BuildLogItem::setTimeSource(TimeSource clock)
{
    clockFunction() = std::move(clock);
}

// In UTC: a row's times are only ever differences, and a local time costs a time-zone
// conversion at every step of a long job (a large solution's load takes one a file).
QDateTime BuildLogItem::currentTime()
{
    return clockFunction() ? clockFunction()() : QDateTime::currentDateTimeUtc();
}

int BuildLogItem::rtti() const
{
    return m_locatedIndex;
}

// Nearly all measuring and painting branches on this. Flags are 0 until applyFlags runs, so a new
// top-level row counts as painting itself even if it is about to be made Compact.
bool BuildLogItem::paintsItself() const
{
    return !isNested() && !(m_flags & Compact);
}

// Column 0 of nested and compact rows is measured in the row's own style, because bold or
// monospace text is wider than the view's font would suggest. The 10 pixels are extra room beside
// the text.
int BuildLogItem::width(const QFontMetrics &fm, const Q3ListView *lv, int column) const
{
    if (column == 0 && !paintsItself()) {
        const QFont font = itemFont(lv, 0, bold, underline, monospace);
        return QFontMetrics(font).horizontalAdvance(text(0)) + 10;
    }
    return AmbrelListViewItem::width(fm, lv, column);
}

void BuildLogItem::setupHeight()
{
    if (!paintsItself() || !listView()) {
        // A wrapped row whose text plainly fits takes one line: the kit measures the text by
        // shaping it, which costs more than everything else a diagnostic row needs, and logs
        // bring hundreds of thousands of them.
        if (wordWrap && renderStyle == Plain && listView()) {
            const QFont font = itemFont(listView(), 0, bold, underline, monospace);
            const QFontMetrics metrics(font);
            const QPixmap *picture = pixmap(0);
            // The indent is the space taken left of the text: a 16 pixel picture gives 16 + 7 =
            // 23. In a column 400 wide the limit is then 400 - 23 - 10 = 367.
            const int indent
                    = picture ? qMax(picture->width(), 16) + 7 : listView()->itemMargin() + 4;
            const int limit = listView()->columnWidth(0) - indent - 10;
            const int lines = wrappedLineCount(text(0), font, metrics, indent, limit);
            if (lines > 0) {
                const int f = metrics.height();
                // The first line is as tall as the picture or the text, whichever is taller, and
                // each further line adds one text height. With a 16 pixel picture, 15 pixel text
                // and 3 lines this is 16 + 30 = 46, before the margins.
                const int e = qMax(picture ? picture->height() : 0, f) + (lines - 1) * f;
                setHeight(qMax(e + 2 * listView()->itemMargin(),
                               QApplication::globalStrut().height()));
                return;
            }
        }
        AmbrelListViewItem::setupHeight();
        return;
    }
    // Room for the message line and the status line plus 8 pixels of padding: 15 pixel text gives
    // 38. The paint methods split this height in half, one line to each.
    setHeight(2 * QFontMetrics(listView()->font()).height() + 8);
}

// Up to three badges by index: 0 for a badge set by hand or else the errors, 1 for warnings, 2 for
// notes. An empty string means no badge at that index. The count badges appear only on rows with
// children, while a badge set by hand does not need any.
QString BuildLogItem::badgeText(int column, int index) const
{
    if (column != 0)
        return QString();
    const bool hasChildren = childCount() > 0;
    switch (index) {
    case 0:
        if (!workOrNone().badgeText.isEmpty())
            return workOrNone().badgeText;
        if (hasChildren && m_errorCount > 0) {
            return m_errorCount == 1 ? QStringLiteral("1 Error")
                                     : QStringLiteral("%1 Errors").arg(m_errorCount);
        }
        return QString();
    case 1:
        if (hasChildren && m_warningCount > 0) {
            return m_warningCount == 1 ? QStringLiteral("1 Warning")
                                       : QStringLiteral("%1 Warnings").arg(m_warningCount);
        }
        return QString();
    case 2:
        if (hasChildren && m_noteCount > 0) {
            return m_noteCount == 1 ? QStringLiteral("1 Note")
                                    : QStringLiteral("%1 Notes").arg(m_noteCount);
        }
        return QString();
    default:
        return QString();
    }
}

// Replaces the count instead of adding to it, and refreshes so that a childless row's picture
// follows.
void BuildLogItem::setWarningCount(int count)
{
    m_warningCount = count;
    refresh();
}

// Stores the message without a repaint. text(0) goes on giving the old message until refresh runs,
// whereas paintMessageColumn draws the new one at its next paint. Use setText to have both follow
// at once.
void BuildLogItem::setMessage(const QString &text)
{
    m_text = text;
}

void BuildLogItem::setStatusText(const QString &text)
{
    work().statusText = text;
    repaint();
}

void BuildLogItem::setBadge(const QString &text)
{
    work().badgeText = text;
    repaint();
}

void BuildLogItem::setPixmap(int column, const QPixmap &picture)
{
    if (column != 0) {
        AmbrelListViewItem::setPixmap(column, picture);
        return;
    }
    const int oldHeight = m_picture.height();
    m_picture = picture;
    // Laying a row out again is costly, so it is asked for only when the height differs. A null
    // picture has height 0, so going from a 16 pixel picture to none counts as a change.
    if (picture.height() != oldHeight)
        invalidateHeight();
    widthChanged(0);
    repaint();
}

// Gives a null pointer instead of an empty picture, which the height code relies on to tell a row
// without one. The pointer is to the row's own member, so it lasts no longer than the row.
const QPixmap *BuildLogItem::pixmap(int column) const
{
    if (column != 0)
        return AmbrelListViewItem::pixmap(column);
    return m_picture.isNull() ? nullptr : &m_picture;
}

void BuildLogItem::setup()
{
    AmbrelListViewItem::setup();
    // The list's own reckoning of a plain row's height looks only at the pictures it keeps
    // itself; this row's picture is taken into account here by the same rule.
    if (paintsItself() || !listView() || m_picture.isNull() || bold || underline || monospace
        || wordWrap || renderStyle != Plain) {
        return;
    }
    const QFontMetrics metrics(listView()->font());
    int h = qMax(metrics.height(), m_picture.height()) + 2 * listView()->itemMargin();
    h = qMax(h, QApplication::globalStrut().height());
    // Odd heights are rounded up to even: a 17 pixel picture with margins of 1 gives 19, so 20.
    // The height set by the base class is then only ever raised, never lowered.
    if (h % 2 > 0)
        ++h;
    if (h > height())
        setHeight(h);
}

// A custom picture also stops refresh from replacing it by the counts. Clearing it with a null
// picture leaves the shown picture as it is, and a later refresh may then choose by the counts
// again.
void BuildLogItem::setCustomPixmap(const QPixmap &picture)
{
    if (picture.isNull())
        m_customPixmap.reset();
    else
        m_customPixmap = std::make_unique<QPixmap>(picture);
    if (!picture.isNull())
        setPixmap(0, picture);
}

const QPixmap &BuildLogItem::customPixmap() const
{
    static const QPixmap none;
    return m_customPixmap ? *m_customPixmap : none;
}

const Bookmark &BuildLogItem::bookmark() const
{
    static const Bookmark none;
    return m_bookmark ? m_bookmark->bookmark() : none;
}

Bookmark &BuildLogItem::bookmark()
{
    // A use count above 1 means that someone else, such as a located entry, holds the same
    // bookmark, so the row moves to a copy before it is changed. Do not keep the returned
    // reference: a later call may replace the bookmark behind it.
    if (!m_bookmark)
        m_bookmark = std::make_shared<StoredBookmark>(Bookmark());
    else if (m_bookmark.use_count() > 1)
        m_bookmark = std::make_shared<StoredBookmark>(m_bookmark->bookmark());
    return m_bookmark->edit();
}

// Puts a new bookmark in place instead of changing the old one, so other holders of the old one
// see no difference.
void BuildLogItem::setBookmark(Bookmark bookmark)
{
    m_bookmark = std::make_shared<StoredBookmark>(std::move(bookmark));
}

void BuildLogItem::setLook(const AmbrelLinearGradient &look)
{
    work().look = std::make_unique<AmbrelLinearGradient>(look);
    // Nested and compact rows are painted by the kit's painter, which paints cell looks.
    if (!paintsItself())
        setBackgroundColor(-1, look.fill);
    repaint();
}

void BuildLogItem::applyFlags(uint flags)
{
    // The whole flag word is replaced, so bits set since, such as the TerminatedRow of
    // markCompleted, are lost unless the caller passes them again.
    m_flags = flags;
    setBold(flags & BoldText);
    setUnderline(flags & UnderlinedText);
    setMonospace(flags & MonospaceText);
    const bool wrap = flags & WrapText;
    if (wrap != wordWrap) {
        wordWrap = wrap;
        // Measured when the view lays the row out next: wrapping measures every word, and
        // rows arriving during a build need it once, not once here and once there.
        invalidateHeight();
        widthChanged();
    }
    // OpenRow can only open a row: its absence does not close one. Clock starts the timing now, so
    // applying flags with it a second time starts the measurement afresh.
    if (flags & OpenRow)
        setOpen(true);
    if (flags & Clock)
        work().startTime = currentTime();
}

void BuildLogItem::refresh()
{
    // The worst kind wins: errors, then warnings, then finds, which show no picture, then notes. A
    // row with all counts at zero keeps the picture it has, as do rows with children or a custom
    // picture.
    if (childCount() == 0 && !m_customPixmap) {
        if (m_fatalCount > 0 || m_errorCount > 0)
            setPixmap(0, *errorPixmap());
        else if (m_warningCount > 0)
            setPixmap(0, *warningPixmap());
        else if (m_findCount > 0)
            setPixmap(0, QPixmap());
        else if (m_noteCount > 0)
            setPixmap(0, *messagePixmap());
    }
    // Column 0 shows the message itself (see text), which needs no copy of its own.
    if (m_shownText != m_text) {
        m_shownText = m_text;
        widthChanged(0);
        repaint();
    }
}

void BuildLogItem::setText(int column, const QString &text)
{
    if (column != 0) {
        AmbrelListViewItem::setText(column, text);
        return;
    }
    m_text = text;
    refresh();
}

void BuildLogItem::count(int kind)
{
    switch (kind) {
    case 1:
        ++m_findCount;
        break;
    case 2:
        ++m_noteCount;
        break;
    case 3:
        ++m_warningCount;
        break;
    case 4:
        ++m_errorCount;
        break;
    // A fatal error is counted as an error too, so m_errorCount includes the fatal ones: two fatal
    // errors and one plain error give counts of 2 and 3. Do not add the two together.
    case 5:
        ++m_fatalCount;
        ++m_errorCount;
        break;
    default:
        break;
    }
    // The comparison keeps the non-const bookmark() from being called needlessly, since that would
    // create a bookmark or copy a shared one. The severity is that of the last kind counted, not
    // the worst.
    if ((m_bookmark ? m_bookmark->severity() : 0) != kind)
        bookmark().severity = kind;
}

bool BuildLogItem::markCompleted(bool terminated)
{
    if (m_completed)
        return false;
    // Must be set before updateTimes, which otherwise works out a remaining time and leaves the
    // rate empty instead of giving the total time and rate.
    m_completed = true;
    if (terminated)
        m_flags |= TerminatedRow;
    updateTimes();
    work().statusText = terminated ? QStringLiteral("Terminated") : QStringLiteral("Completed");
    repaint();
    return true;
}

BuildLogItem *BuildLogItem::lastChild() const
{
    // The cached child is trusted only while nothing follows it. Otherwise the children are
    // walked, and the result is null when there are none or the last is not a BuildLogItem.
    if (m_lastChild && !m_lastChild->nextSibling())
        return m_lastChild;
    Q3ListViewItem *last = nullptr;
    for (Q3ListViewItem *child = firstChild(); child; child = child->nextSibling())
        last = child;
    return dynamic_cast<BuildLogItem *>(last);
}

// The result is at least 1, also when no start time was set or the clock was turned back, so
// callers never see zero or negative times.
qint64 BuildLogItem::elapsedMilliseconds() const
{
    const qint64 e
            = workOrNone().startTime.isValid() ? workOrNone().startTime.msecsTo(currentTime()) : 0;
    return e <= 0 ? 1 : e;
}

void BuildLogItem::updateTimes()
{
    if (!(m_flags & Clock))
        return;
    const qint64 e = elapsedMilliseconds();
    qint64 t = e;
    if (!m_completed) {
        // Estimates the remaining time from the average so far, counting the step under way as
        // done, which also avoids dividing by zero at the start. With 4000 ms elapsed and 3 of 10
        // steps done, 4000 / 4 * 7 = 7000, shown as "7.0s". More steps done than the total would
        // go negative and is held at 0.
        t = qint64(double(e) / double(workOrNone().stepsDone + 1)
                   * double(workOrNone().stepTotal - workOrNone().stepsDone));
        if (t < 0)
            t = 0;
    }
    work().timeText = timeTextOf(t);

    // Cleared first, so a row that is still running or has no unit flag ends up with no rate.
    // Steps per second are rounded to the nearest whole: 90 files in 40000 ms give 2.25 + 0.5, cut
    // to 2.
    work().rateText = QString();
    if (m_completed && workOrNone().stepTotal > 1) {
        const qint64 divisor = t > 0 ? t : 1;
        const unsigned r
                = unsigned(float(workOrNone().stepTotal) * 1000.0f / float(divisor) + 0.5f);
        if (m_flags & UnitFiles)
            work().rateText = QStringLiteral("%1 files/s").arg(r);
        else if (m_flags & UnitTargets)
            work().rateText = QStringLiteral("%1 targets/s").arg(r);
        else if (m_flags & UnitProjects)
            work().rateText = QStringLiteral("%1 projects/s").arg(r);
        else if (m_flags & UnitFolders)
            work().rateText = QStringLiteral("%1 folders/s").arg(r);
        else if (m_flags & UnitBytes)
            work().rateText = QStringLiteral("%1/s").arg(formatByteSize(
                    r, byteUnitMode(), QStringLiteral("bytes"), QStringLiteral("B"), true, false));
    }
    repaint();
}

bool BuildLogItem::advanceAnimation()
{
    if (!(m_flags & Clock) || m_completed)
        return false;
    // A cycle of four seconds with a picture for each: 5300 ms elapsed leaves 1300, the second
    // picture. The change is found by comparing pointers, so callers can skip the repaint when the
    // picture is the same.
    const qint64 phase = elapsedMilliseconds() % 4000;
    const QPixmap *picture = phase < 1000   ? taskNote4Pixmap()
                             : phase < 2000 ? taskNote1Pixmap()
                             : phase < 3000 ? taskNote2Pixmap()
                                            : taskNote3Pixmap();
    const bool changed = picture != workOrNone().animationPixmap;
    work().animationPixmap = picture;
    return changed;
}

// The first unit flag found decides the wording, and rows without one count in steps. The time is
// the text of the last updateTimes, not worked out here, so it is only as fresh as that call.
QString BuildLogItem::progressText() const
{
    const int total = workOrNone().stepTotal;
    const int done = workOrNone().stepsDone;
    QString text;
    if (m_flags & UnitFiles) {
        text = m_completed ? QStringLiteral("%1 files").arg(total)
                           : QStringLiteral("%1 of %2").arg(done).arg(total);
    } else if (m_flags & UnitTargets) {
        text = m_completed ? QStringLiteral("%1 targets").arg(total)
                           : QStringLiteral("%1 of %2").arg(done).arg(total);
    } else if (m_flags & UnitProjects) {
        text = m_completed ? QStringLiteral("%1 projects").arg(total)
                           : QStringLiteral("%1 of %2").arg(done).arg(total);
    } else if (m_flags & UnitFolders) {
        text = m_completed ? QStringLiteral("%1 folders").arg(total)
                           : QStringLiteral("%1 of %2").arg(done).arg(total);
    } else if (m_flags & UnitBytes) {
        auto bytes = [](int value) {
            // A negative value is raised to 0 before the conversion, as it would wrap to a huge
            // unsigned number.
            return formatByteSize(unsigned(qMax(0, value)),
                                  byteUnitMode(),
                                  QStringLiteral("bytes"),
                                  QStringLiteral("B"),
                                  true,
                                  false);
        };
        text = m_completed ? QStringLiteral("%1").arg(bytes(total))
                           : QStringLiteral("%1 of %2").arg(bytes(done), bytes(total));
    } else {
        text = m_completed ? QStringLiteral("%1 steps").arg(formatThousands(total, false))
                           : QStringLiteral("%1 of %2").arg(done).arg(total);
    }
    return text + (m_completed ? QStringLiteral(" in ") : QStringLiteral(", ETA "))
           + workOrNone().timeText;
}

void BuildLogItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    if (!paintsItself()) {
        AmbrelListViewItem::paintCell(p, cg, column, width, alignment);
        return;
    }
    const int h = height();
    p->save();
    const QRect cell(QPoint(0, 0), QPoint(width - 1, h - 1));
    p->fillRect(cell, cg.base());
    // The selection takes precedence over the row's look, and both go on top of the base colour
    // filled in first.
    if (isSelected())
        paintSelection(this, p, cg, cell);
    else if (workOrNone().look)
        workOrNone().look->paintGradient(p, QRectF(cell), true, 0);
    if (column == 1)
        paintStatusColumn(p, cg, width);
    else
        paintMessageColumn(p, cg, width);
    p->restore();

    // The separating line is drawn last so that neither selection nor gradient covers it. The
    // topmost row has nothing above to be separated from.
    if (itemAbove()) {
        p->save();
        p->setPen(QColor(224, 224, 224));
        p->drawLine(0, 0, width - 1, 0);
        p->restore();
    }
}

void BuildLogItem::paintStatusColumn(QPainter *p, const QColorGroup &cg, int w)
{
    const int h = height();
    const QFont small = smallFont(p->font());
    const int fh = QFontMetrics(small).height();

    // The progress text stands above this line and the rate below it. Without a bar it is the
    // middle of the row; with one it moves to the bottom, leaving the space above the text to the
    // bar.
    int baseLine = h / 2;
    if (workOrNone().stepTotal > 1 && !m_completed
        && boolOption(EnvironmentOption::BuildLogProgressBar, true)) {
        const int left = (w - 160) / 2;
        const int top = (h - fh - 18) / 2;
        p->setPen(QColor(164, 191, 229));
        p->setBrush(Qt::NoBrush);
        // A stroked rectangle covers its width and height plus the pen: this one spans the
        // 160 by 14 pixels from (left, top) to (left + 159, top + 13).
        p->drawRect(QRect(left, top, 159, 13));
        // The bar has 158 pixels inside its one-pixel frame. With 3 of 10 steps done, 3 * 158 / 10
        // = 47 are green and the other 111 grey. Reaching or passing the total fills it, and a
        // negative count gives 0, so the green never leaves the frame.
        const int e = workOrNone().stepsDone >= workOrNone().stepTotal
                              ? 158
                              : qMax(0, workOrNone().stepsDone) * 158 / workOrNone().stepTotal;
        if (e > 0) {
            AmbrelLinearGradient(AmbrelLinearGradient::RowProgressGreen)
                    .paintGradient(
                            p,
                            QRectF(QRect(QPoint(left + 1, top + 1), QPoint(left + e, top + 12))),
                            true,
                            0);
        }
        const int u = 158 - e;
        if (u != 0) {
            AmbrelLinearGradient(AmbrelLinearGradient::RowProgressGrey)
                    .paintGradient(p,
                                   QRectF(QRect(QPoint(left + e + 1, top + 1),
                                                QPoint(left + e + u, top + 12))),
                                   true,
                                   0);
        }
        baseLine = h - 4;
    }

    p->setPen(cg.text());
    p->setFont(small);
    if ((m_flags & Clock) && workOrNone().stepTotal > 1
        && boolOption(EnvironmentOption::BuildLogProgressText, true)) {
        p->drawText(QRect(QPoint(10, baseLine - fh - 1), QPoint(w - 1, baseLine - 2)),
                    leftCentredLine,
                    progressText());
    }
    if (m_completed && !workOrNone().rateText.isEmpty()) {
        p->setPen(workOrNone().look ? cg.text() : cg.shadow());
        p->drawText(QRect(QPoint(10, baseLine + 1), QPoint(w - 1, baseLine + fh)),
                    leftCentredLine,
                    workOrNone().rateText);
    }

    // The badge area stops 10 pixels short of the right edge, and badges are aligned to its right
    // side.
    const QRect badgeRoom(QPoint(0, 0), QPoint(w - 11, h - 1));
    // A running row shows a badge only for errors or, failing those, warnings. It returns here, so
    // the NoStatusBadge flag below affects completed rows alone.
    if (!m_completed) {
        if (m_errorCount > 0 || m_warningCount > 0) {
            const bool errors = m_errorCount > 0;
            paintBadge(AmbrelLinearGradient(errors ? 3856 : 3844),
                       p,
                       QString::number(errors ? m_errorCount : m_warningCount),
                       small,
                       badgeRoom,
                       Qt::AlignRight | Qt::AlignBottom,
                       3,
                       2,
                       4,
                       -1.0,
                       30);
        }
        return;
    }
    // A completed row that was never timed and counted no errors, warnings or finds has nothing to
    // report, so it gets no "OK" either.
    if (workOrNone().timeText.isEmpty() && m_errorCount == 0 && m_warningCount == 0
        && m_findCount == 0)
        return;
    int look = 0;
    QString text;
    // The order matters: errors, warnings and finds are shown as numbers even on a terminated row.
    // Three dots mark a terminated row without any of them, and "OK" is what remains.
    if (m_errorCount > 0) {
        look = 3856;
        text = QString::number(m_errorCount);
    } else if (m_warningCount > 0) {
        look = 3844;
        text = QString::number(m_warningCount);
    } else if (m_findCount > 0) {
        look = 3864;
        text = QString::number(m_findCount);
    } else if (m_flags & TerminatedRow) {
        look = 3868;
        text = QString(3, QChar(0xB7));
    } else {
        look = (m_flags & CompletedLook) ? 3882 : 3868;
        text = QStringLiteral("OK");
    }
    if (!(m_flags & NoStatusBadge)) {
        paintBadge(AmbrelLinearGradient(look),
                   p,
                   text,
                   small,
                   badgeRoom,
                   Qt::AlignRight | Qt::AlignVCenter,
                   3,
                   6,
                   7,
                   -1.0,
                   30);
    }
}

void BuildLogItem::paintMessageColumn(QPainter *p, const QColorGroup &cg, int w)
{
    const int h = height();
    p->setPen(cg.text());

    const QPixmap *picture = nullptr;
    if (m_flags & TerminatedRow) {
        picture = taskFailedPixmap();
    } else if ((m_flags & Clock) && !m_completed) {
        // The animation is moved on here as well, because the stored picture is null until the
        // first call and a running row may be painted before anything else has advanced it.
        advanceAnimation();
        picture = workOrNone().animationPixmap;
    } else if (!workOrNone().statusText.isEmpty() || childCount() > 0 || itemBelow()) {
        const bool failed = m_errorCount > 0 || kind() == 4 || kind() == 5;
        picture = failed ? taskFailedPixmap() : taskDonePixmap();
    } else {
        picture = taskNote4Pixmap();
    }

    // The lower line shows the row's own status or, without one, the text of its last child, so a
    // running job displays its latest output. "Pending" is for a clocked row whose steps have not
    // been set yet.
    QString status = workOrNone().statusText;
    if (status.isEmpty()) {
        if (const BuildLogItem *last = lastChild())
            status = last->text(0);
        else if ((m_flags & Clock) && workOrNone().stepsDone == 0 && workOrNone().stepTotal == 0)
            status = QStringLiteral("Pending");
        else if (!m_completed)
            status = QStringLiteral("Working");
    }

    const int pw = picture ? picture->width() : 0;
    if (picture)
        p->drawPixmap(7, 4, *picture);
    // A message longer than the column ends in "..." at the column's edge, not cut mid-word.
    const int room = w - 1 - (pw + 13);
    p->drawText(QRect(QPoint(pw + 13, 2), QPoint(pw + w - 1, h / 2 + 1)),
                leftCentredLine,
                p->fontMetrics().horizontalAdvance(m_text) > room
                        ? elideText(m_text, p->fontMetrics(), room)
                        : m_text);

    QFont small = smallFont(p->font());
    small.setWeight(QFont::Normal);
    p->setFont(small);
    if (!workOrNone().look)
        p->setPen(cg.shadow());
    p->drawText(QRect(QPoint(pw + 13, h / 2), QPoint(w + pw - 1, h / 2 + h / 2 - 3)),
                leftCentredLine,
                status);

    if (m_completed) {
        QString badge;
        // Only one badge fits beside the status, so the first non-empty one is taken: the badge
        // set by hand, then errors, warnings, notes.
        for (int index = 0; index < 3 && badge.isEmpty(); ++index)
            badge = badgeText(0, index);
        if (!badge.isEmpty()) {
            const int sw = QFontMetrics(small).horizontalAdvance(status);
            QFont font = listView() ? listView()->font() : p->font();
            // Pixel-sized fonts report a point size of -1 and are left unscaled.
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * 0.9);
            const bool focus = listView() && listView()->hasFocus();
            paintBadge(badgeGradient(focus, isSelected(), isHyperlinkItem(this)),
                       p,
                       badge,
                       font,
                       QRect(QPoint(sw + pw + 29, h / 2), QPoint(w - 1, 2 * (h / 2) - 1)),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       5,
                       0,
                       7,
                       -1.0,
                       0);
        }
    }

    if (childCount() > 0)
        paintArrow(p, QRect(20, h - 16, 10, 10), isOpen(), cg.text());
}

void BuildLogItem::paintBranches(QPainter *p, const QColorGroup &cg, int w, int y, int h)
{
    // A row that declares itself expandable gets its arrow even while it has no children.
    if (childCount() == 0 && !isExpandable())
        return;
    // Centred in the indentation step the row stands in.
    const int size = qMin(10, qMin(w, h) - 2);
    paintArrow(p, QRect((w - size) / 2, y + (h - size) / 2, size, size), isOpen(), cg.text());
}

QString BuildLogItem::locationText() const
{
    // Severities below 2 are excluded, which leaves out finds (1) and rows without a kind (0),
    // even when they carry a location. Only the file name is shown, and a line of 0 or less is
    // dropped: "motor.c" instead of "motor.c:0".
    if (!m_bookmark || m_bookmark->location().isEmpty() || m_bookmark->severity() < 2)
        return QString();
    const QString name = QFileInfo(m_bookmark->location()).fileName();
    const int line = m_bookmark->line();
    return line > 0 ? name + QLatin1Char(':') + QString::number(line) : name;
}

QString BuildLogItem::text(int column) const
{
    // Top-level rows paint their own status column.
    if (column == 1 && isNested()) {
        const QString location = locationText();
        if (!location.isEmpty())
            return location;
    }
    if (column == 0)
        return m_shownText;
    return AmbrelListViewItem::text(column);
}
