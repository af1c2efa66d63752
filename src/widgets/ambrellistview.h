#pragma once

#include "widgets/qtxlistview.h"

#include <QColor>
#include <QString>

#include <memory>

namespace KitServices {
class LayoutValue;
}

class AmbrelListViewItem;

// A row that shows in-place editors while it is the view's chosen row. The editing rows
// derive from it beside their row class; AmbrelListView::updateAdornments finds them here.
class AdornableListItem
{
public:
    virtual ~AdornableListItem();
    virtual void showAdornments() = 0;
    virtual void hideAdornments() = 0;
};

// The base of the environment's tree and list views. It keeps what its painted rows read
// while they paint (hover row, grid and alternating-row options), remembers its column
// widths from one run to the next, shows a text badge while it has no rows, and handles
// check boxes and group rows drawn by AmbrelListViewItem.
class AmbrelListView : public QTx::ListView
{
    Q_OBJECT

public:
    enum Option { StoreColumnWidths = 0x1, DrawFrame = 0x2 };
    enum ListFlag { HorizontalGrid = 0x400, VerticalGrid = 0x800, AlternatingRows = 0x1000 };

    // With StoreColumnWidths and a name, the column widths are kept under
    // "Environment/<dialog>/Headers/<name>"; <dialog> is the object name of the first
    // dialog above the view, else of its top-level ancestor.
    explicit AmbrelListView(QWidget *parent = nullptr,
                            const char *name = nullptr,
                            Qt::WindowFlags flags = Qt::WindowFlags(),
                            int options = 0);
    ~AmbrelListView() override;

    // Shows text in the middle of the view while it has no visible top-level row, in the
    // look of the given kind; a progress from 0.0 to 1.0 shows a progress badge instead.
    void setEmptyText(const QString &text, int look, float progress = -1.0f);
    // The background of a row; with AlternatingRows it alternates down the visible rows.
    QColor backgroundColor(AmbrelListViewItem *item);
    // The last top-level row, when it is a painted row.
    AmbrelListViewItem *lastItem() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject *object, QEvent *event) override;
    void setSorting(int column, bool ascending = true) override;

    // The two alternating row colours, shared by every view of the process.
    static QColor &firstRowColor();
    static QColor &secondRowColor();

    quint32 listFlags = 1;
    int sortColumn = -1;
    bool sortAscending = true;
    bool inResizeEvent = false;
    // Set once a row of this view has measured its height with its text wrapped: only then
    // does a change of width send the view over its rows to measure them again.
    bool hasWrappedRows = false;
    std::unique_ptr<KitServices::LayoutValue> headerValue;
    QString headerKey;
    QString emptyText;
    int emptyLook = 0;
    double emptyProgress = -1.0;
    bool userSizing = false;
    AmbrelListViewItem *hoverItem = nullptr;

public slots:
    void clear() override;
    void expandAll();
    void collapseAll();
    void hyperlinkOnItem(Q3ListViewItem *item);
    void hyperlinkOnViewport();
    void updateAdornments(Q3ListViewItem *item);
    void headerSizeChange(int section, int oldSize, int newSize);

signals:
    void checkboxClicked(Q3ListViewItem *item);
    void userHeaderSizeChange(int section, int oldSize, int newSize);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contentsMousePressEvent(QMouseEvent *event) override;
    void contentsMouseReleaseEvent(QMouseEvent *event) override;
    void contentsMouseMoveEvent(QMouseEvent *event) override;
    void viewportPaintEvent(QPaintEvent *event) override;
    void viewportResizeEvent(QResizeEvent *event) override;

private:
    bool hasVisibleTopLevelItem() const;
    void storeColumnWidths();
    void restoreColumnWidths();
    void setAllOpen(bool open);
};

// The side of a check box in the rows of a view.
int checkListButtonSize(const Q3ListView *view);
// The side of an item's check box.
int checkBoxSize(const Q3ListViewItem *item);
// Whether the item is the hover row of its view.
bool isHyperlinkItem(const Q3ListViewItem *item);
