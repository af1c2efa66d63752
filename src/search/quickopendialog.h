#pragma once

#include "search/narrowinglist.h"
#include "search/virtualstore.h"
#include "widgets/ambrelframe.h"
#include "widgets/qtxtooltip.h"

#include <QTimer>

#include <memory>

class AmbrelAction;
class AmbrelLineEdit;
class AmbrelListBox;
class Q3ListBoxItem;
class QToolButton;
class QVBoxLayout;
class SearchBox;
class WidgetStrip;

// A small popup for opening a file without a file dialog: it shows one place at a time (the
// solution's files, the home folder, the drives, the directory macros, a folder), lists the
// place's entries and narrows them as the user types. Return opens the chosen file in an
// editor or enters the chosen folder; Back, Forward and Up move between places. Typing "$"
// alone goes to the macros, "~" alone to the home folder.
class QuickOpenDialog : public AmbrelFrame
{
    Q_OBJECT

public:
    QuickOpenDialog(const VirtualLocation &start,
                    QWidget *parent = nullptr,
                    const char *name = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());
    ~QuickOpenDialog() override;

    const VirtualStore &store() const { return m_store; }
    VirtualStore &store() { return m_store; }
    // The last filter used to narrow: the search text lower-cased and simplified.
    QString filterText() const { return m_filterText; }
    SearchBox *searchBox() const { return m_searchBox; }
    AmbrelLineEdit *searchField() const { return m_searchField; }
    AmbrelListBox *listBox() const { return m_listBox; }
    WidgetStrip *strip() const { return m_strip; }
    // The command that goes to a place of that kind; null for kinds without one.
    AmbrelAction *placeAction(int kind) const;
    AmbrelAction *upAction() const { return m_upAction; }
    QToolButton *backButton() const { return m_backButton; }
    QToolButton *forwardButton() const { return m_forwardButton; }
    // The height of everything but the list.
    int baseHeight() const { return m_baseHeight; }
    // Whether a long list is still being filled between events.
    bool isListing() const { return m_listingStep.isActive(); }

public slots:
    void textChanged();
    void matchActivated(int index);
    // Opens the row's entry: enters a folder or a macro's folder, opens a file and closes.
    void itemClicked(Q3ListBoxItem *item);
    void syncItem(int index);
    void listBoxOnItem(Q3ListBoxItem *item);
    // Closes the popup and the popup menu it may lie in.
    bool close();
    // After every change of place: the buttons, the rows and the field's placeholder.
    void refreshVisuals();
    // Goes to the place of the command that sent the signal.
    void actionSelected();
    // Goes one folder up; from a root folder to the computer.
    void cdUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refreshMatches();
    void appendRowStep();
    void clearSearchQuietly();

    VirtualStore m_store;
    QString m_filterText;
    AmbrelAction *m_placeActions[VirtualLocation::KindCount] = {};
    AmbrelAction *m_upAction = nullptr;
    WidgetStrip *m_strip = nullptr;
    QToolButton *m_backButton = nullptr;
    QToolButton *m_forwardButton = nullptr;
    SearchBox *m_searchBox = nullptr;
    AmbrelLineEdit *m_searchField = nullptr;
    AmbrelListBox *m_listBox = nullptr;
    QVBoxLayout *m_layout = nullptr;
    int m_baseHeight = 0;
    NarrowingList::RowFiller m_filler;
    // The entries a long list still has to show, from m_pendingFrom on.
    QList<MatchData> m_pending;
    int m_pendingFrom = 0;
    QTimer m_listingStep;
    QTx::ToolTip *m_tip = nullptr; // owned by the list's viewport
};

// The tip over quick open's rows: the full path of the entry under the pointer.
class QuickOpenDynamicTip : public QTx::ToolTip
{
public:
    explicit QuickOpenDynamicTip(QWidget *viewport);

protected:
    void maybeTip(const QPoint &position) override;
};
