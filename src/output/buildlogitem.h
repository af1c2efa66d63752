#pragma once

#include "output/bookmark.h"
#include "output/storedbookmark.h"
#include "widgets/ambrellistviewitem.h"

#include <QDateTime>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>

class AmbrelLinearGradient;
class BuildLog;

// One row of a build log. A top-level row stands for one piece of work (a build, a find, a
// load) and is painted in two lines with its status, progress, time and badges; nested rows
// and compact rows are painted like the kit's other rows. Counts of the diagnostics below a
// row decide its picture and badges.
class BuildLogItem : public AmbrelListViewItem
{
public:
    // The flags of the log's adders; the low byte is the row kind, a Bookmark severity.
    enum Flag : uint {
        KindMask = 0xFF,
        BoldText = 0x100,
        UnderlinedText = 0x200,
        MonospaceText = 0x400,
        NotCounted = 0x800,
        Clock = 0x4000,
        UnitBytes = 0x8000,
        UnitTargets = 0x10000,
        UnitFiles = 0x20000,
        UnitProjects = 0x40000,
        UnitFolders = 0x80000,
        WrapText = 0x100000,
        OpenRow = 0x200000,
        NoStatusBadge = 0x400000,
        CompletedAtOnce = 0x800000,
        CompletedLook = 0x1000000,
        InterruptedLook = 0x2000000,
        TerminatedRow = 0x4000000,
        Compact = 0x8000000
    };

    // A row after `after` (null: first) at top level or under a parent row; locatedIndex is
    // the number of located entries of the log when the row is made.
    BuildLogItem(Q3ListView *view, Q3ListViewItem *after, int locatedIndex);
    BuildLogItem(Q3ListViewItem *parent, Q3ListViewItem *after, int locatedIndex);
    ~BuildLogItem() override;

    // The located index: the position the row's own located entry takes in its log.
    int rtti() const override;
    int width(const QFontMetrics &fm, const Q3ListView *lv, int column) const override;
    void setupHeight() override;
    void setup() override;
    // The picture of column 0 is kept by the row itself: rows show one of a few shared
    // pictures, and a store of their own per row would cost more than the row's message.
    void setPixmap(int column, const QPixmap &picture) override;
    const QPixmap *pixmap(int column) const override;
    QString badgeText(int column, int index) const override;
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;
    // The open and closed arrows of nested rows with rows below them.
    void paintBranches(QPainter *p, const QColorGroup &cg, int w, int y, int h) override;
    // Column 0 shows the message; column 1 of a nested diagnostic row where it points:
    // "motor.c:14".
    QString text(int column) const override;
    // Column 0 takes the text as the row's message.
    void setText(int column, const QString &text) override;
    // The place a diagnostic row points at as the Status column shows it; empty for rows
    // that point nowhere and for rows that are not diagnostics.
    QString locationText() const;

    // Refreshes the time and rate texts of a clocked row and repaints it.
    void updateTimes();
    // Chooses the running picture by the elapsed time; true when it changed. Rows without the
    // clock and completed rows do not animate.
    bool advanceAnimation();

    int fatalCount() const { return m_fatalCount; }
    int errorCount() const { return m_errorCount; }
    int warningCount() const { return m_warningCount; }
    void setWarningCount(int count);
    int noteCount() const { return m_noteCount; }
    int findCount() const { return m_findCount; }
    uint flags() const { return m_flags; }
    int kind() const { return int(m_flags & KindMask); }
    bool isCompleted() const { return m_completed; }
    bool isNested() const { return parent() != nullptr; }
    QDateTime startTime() const { return workOrNone().startTime; }
    void setStartTime(const QDateTime &start) { work().startTime = start; }
    // The message shown in column 0.
    QString message() const { return m_text; }
    void setMessage(const QString &text);
    QString statusText() const { return workOrNone().statusText; }
    void setStatusText(const QString &text);
    // The badge shown next to a group's status; see badgeText.
    QString badge() const { return workOrNone().badgeText; }
    void setBadge(const QString &text);
    QString timeText() const { return workOrNone().timeText; }
    QString rateText() const { return workOrNone().rateText; }
    // A null picture when none was set.
    const QPixmap &customPixmap() const;
    void setCustomPixmap(const QPixmap &picture);
    int stepTotal() const { return workOrNone().stepTotal; }
    void setStepTotal(int total) { work().stepTotal = total; }
    int stepsDone() const { return workOrNone().stepsDone; }
    void setStepsDone(int done) { work().stepsDone = done; }
    // Where the row points; an empty bookmark when it points nowhere.
    const Bookmark &bookmark() const;
    // The row's own bookmark to change: made on first use, and copied first while the log's
    // located entry still shares it, so that the entry keeps what was logged.
    Bookmark &bookmark();
    void setBookmark(Bookmark bookmark);
    // The bookmark as the log's located entry keeps it, shared with the row (null for a row
    // that points nowhere).
    std::shared_ptr<const StoredBookmark> sharedBookmark() const { return m_bookmark; }
    // Null when the row has no look.
    const AmbrelLinearGradient *look() const { return workOrNone().look.get(); }
    void setLook(const AmbrelLinearGradient &look);
    const QPixmap *animationPixmap() const { return workOrNone().animationPixmap; }
    // The progress line of a clocked row with steps: "3 of 10, ETA 7.0s", "120 files in 1:00s".
    QString progressText() const;

    // Stores the flags and applies the text style, wrapping, opening and clock bits.
    void applyFlags(uint flags);
    // The picture follows the counts (for rows without children or own picture), then the
    // column-0 text follows the message.
    void refresh();
    // Counts one diagnostic of the kind into this row and sets its severity to the kind.
    void count(int kind);
    // Marks the row completed once: times frozen, status "Completed" or, when terminated,
    // "Terminated" and the terminated flag. False when it was completed already.
    bool markCompleted(bool terminated = false);
    // The last child row, found without walking the children.
    BuildLogItem *lastChild() const;

    // Where the rows take the time from; the default is the system clock.
    using TimeSource = std::function<QDateTime()>;
    static void setTimeSource(TimeSource source);
    static QDateTime currentTime();

private:
    void init(int locatedIndex);
    bool paintsItself() const;
    void paintStatusColumn(QPainter *p, const QColorGroup &cg, int width);
    void paintMessageColumn(QPainter *p, const QColorGroup &cg, int width);
    qint64 elapsedMilliseconds() const;

    int m_fatalCount = 0;
    int m_errorCount = 0;
    int m_warningCount = 0;
    int m_noteCount = 0;
    int m_findCount = 0;
    uint m_flags = 0;
    int m_locatedIndex = 0;
    bool m_completed = false;
    // What a row that stands for work keeps: times, progress, status and look. Rows of
    // diagnostics, by far the most, never need it.
    struct Work
    {
        QDateTime startTime;
        QString statusText;
        QString badgeText;
        QString timeText;
        QString rateText;
        int stepTotal = 0;
        int stepsDone = 0;
        std::unique_ptr<AmbrelLinearGradient> look;
        const QPixmap *animationPixmap = nullptr;
    };
    const Work &workOrNone() const;
    Work &work();
    std::unique_ptr<Work> m_work;
    QString m_text;
    // The message as column 0 shows it, which follows m_text at each refresh.
    QString m_shownText;
    // Null unless a picture was set: most rows never have one.
    std::unique_ptr<QPixmap> m_customPixmap;
    // The picture column 0 shows.
    QPixmap m_picture;
    // Null for rows that point nowhere; shared with the row's located entry.
    std::shared_ptr<StoredBookmark> m_bookmark;
    // The parent's last child when this row was added, kept so that adding after it needs
    // no walk over the children; checked before use.
    BuildLogItem *m_lastChild = nullptr;
    // The log whose located entries may point at this row.
    BuildLog *m_log = nullptr;

    friend class BuildLog;
};
