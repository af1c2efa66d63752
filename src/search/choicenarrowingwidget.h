#pragma once

#include "search/narrowinglist.h"
#include "widgets/ambrelframe.h"

#include <QTimer>

#include <memory>

class AmbrelLineEdit;
class AmbrelListBox;
class MatchIterator;
class Q3ListBoxItem;
class QVBoxLayout;
class SearchBox;

// A narrowing choice list: a search field above a list box. Every change of the search text
// asks the matcher for the entries that fit it, shows them with the matched part in red and
// preselects the most likely one. Subclasses act on the chosen entry in itemClicked. In its
// popup form (inside a menu or a popup frame) the list hides while nothing matches and the
// widget takes the height of its rows, at most 20.
class ChoiceNarrowingWidget : public AmbrelFrame
{
    Q_OBJECT

public:
    // Takes ownership of the matcher, which may be null (the list then stays empty).
    ChoiceNarrowingWidget(MatchIterator *matcher,
                          QWidget *parent = nullptr,
                          const char *name = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags(),
                          bool popup = false);
    ~ChoiceNarrowingWidget() override;

    // Rebuilds the list from the current search text. Without keepDuplicates an entry whose
    // text an earlier entry already has is left out. A matcher that lists in steps fills the
    // list with its first step at once and with the rest between events.
    void refreshMatches(bool keepDuplicates);

    SearchBox *searchBox() const { return m_searchBox; }
    AmbrelLineEdit *searchField() const { return m_searchField; }
    AmbrelListBox *listBox() const { return m_listBox; }
    MatchIterator *matcher() const { return m_matcher.get(); }
    bool isPopup() const { return m_popup; }
    // Whether a stepwise listing is still adding rows.
    bool isListing() const { return m_listing; }

public slots:
    void textChanged();
    void matchActivated(int index);
    // Called with the row the user chose; does nothing here.
    virtual void itemClicked(Q3ListBoxItem *item);
    // Called when Tab or Backtab made another row current; does nothing here.
    virtual void syncItem(int index);
    void listBoxOnItem(Q3ListBoxItem *item);
    // Closes the widget, and the menu bar's open menu when the widget lies in a popup menu.
    bool close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Shown in the status badge, in red, while nothing matches.
    QString noMatchText = QStringLiteral("No match");

private:
    void continueListing();
    void appendStep();
    void updateGeometryAndBadge();

    SearchBox *m_searchBox = nullptr;
    AmbrelLineEdit *m_searchField = nullptr;
    AmbrelListBox *m_listBox = nullptr;
    QVBoxLayout *m_layout = nullptr;
    std::unique_ptr<MatchIterator> m_matcher;
    bool m_popup;
    NarrowingList::RowFiller m_filler;
    QTimer m_listingStep;
    bool m_listing = false;
};
