#pragma once

#include "widgets/ambrellistviewitem.h"
#include "widgets/imagecatalogue.h"

#include <QPixmap>
#include <QString>
#include <QVariant>

// A row of a history list that shows one bookmark through the list's column layout.
//
// The bookmark and history view types belong to the layer that keeps the history; this row
// asks of them only:
//   Bookmark: fields `title` (QString), `importance` (int, 0 to 5), `pinned` (bool);
//             `fieldValue(int id)` -> QVariant, `fieldText(int id)` -> QString and
//             `choosePixmap(int kind)` -> QPixmap (null for none).
//   HistoryView: a Q3ListView subclass with `columnIds` (a vector of bookmark column ids, one
//             per view column) and `sortSpec` whose `first` and `second` are the main and the
//             second sort field ids.
template<class Bookmark, class HistoryView>
class HyperlinkListViewItem : public AmbrelListViewItem
{
public:
    // Bookmark column ids the row treats specially.
    enum ColumnId {
        ImportanceColumn = 2,
        RatingColumn = 3,
        LastVisitedColumn = 7,
        LastClosedColumn = 8,
        PinColumn = 10,
        PublishedColumn = 12,
        FieldTextColumn = 19,
    };

    HyperlinkListViewItem(Q3ListView *parent, Q3ListViewItem *after, const Bookmark &b)
        : AmbrelListViewItem(parent, after)
        , bookmark(b)
    {}
    HyperlinkListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, const Bookmark &b)
        : AmbrelListViewItem(parent, after)
        , bookmark(b)
    {}

    QString text(int column) const override
    {
        int id = 0;
        if (!columnId(column, id))
            return QString();
        switch (id) {
        case ImportanceColumn:
        case RatingColumn:
        case PinColumn:
            return QString(); // shown as pictures
        case LastVisitedColumn:
        case LastClosedColumn:
        case PublishedColumn:
            return bookmark.fieldValue(id).toString();
        case FieldTextColumn:
            return bookmark.fieldText(id);
        default:
            return bookmark.title;
        }
    }

    const QPixmap *pixmap(int column) const override
    {
        int id = 0;
        if (!columnId(column, id))
            return nullptr;
        if (column == 0) {
            // Kind 24 sorts like 21 when it only comes second.
            const auto &sortKeys = historyView()->sortSpec;
            const int kind = sortKeys.first != 0     ? sortKeys.first
                             : sortKeys.second == 24 ? 21
                                                     : sortKeys.second;
            m_chosenPixmap = const_cast<Bookmark &>(bookmark).choosePixmap(kind);
            return m_chosenPixmap.isNull() ? nullptr : &m_chosenPixmap;
        }
        switch (id) {
        case ImportanceColumn:
            if (bookmark.importance == 1 || bookmark.importance == 2)
                return lowImportancePixmap();
            if (bookmark.importance == 4 || bookmark.importance == 5)
                return highImportancePixmap();
            return nullptr;
        case RatingColumn:
            switch (bookmark.importance) {
            case 1:
                return rating1Pixmap();
            case 2:
                return rating2Pixmap();
            case 3:
                return rating3Pixmap();
            case 4:
                return rating4Pixmap();
            case 5:
                return rating5Pixmap();
            default:
                return rating0Pixmap();
            }
        case PinColumn:
            return bookmark.pinned ? pinGreenPixmap() : pinGreyPixmap();
        default:
            return nullptr;
        }
    }

    Bookmark bookmark;

private:
    const HistoryView *historyView() const { return dynamic_cast<const HistoryView *>(listView()); }

    // The bookmark column id of a view column; false outside a history view with columns.
    bool columnId(int column, int &id) const
    {
        const HistoryView *view = historyView();
        if (!view || view->columnIds.empty() || column < 0 || column >= int(view->columnIds.size()))
            return false;
        id = view->columnIds[column];
        return true;
    }

    mutable QPixmap m_chosenPixmap;
};
