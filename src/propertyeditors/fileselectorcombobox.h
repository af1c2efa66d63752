#pragma once

#include "widgets/ambrelframe.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class AmbrelLineEdit;
class AmbrelListBox;
class MatchIterator;
class Q3ListBoxItem;
class SearchBox;

// The field for a file or directory name: completes the typed path from the file system in
// a floating list of matches and opens the file dialog from its "Browse" badge.
class FileSelectorComboBox : public AmbrelFrame
{
    Q_OBJECT

public:
    enum Mode { OpenFile = 0, Directory = 1, AnyFile = 2 };
    // The most rows the match list shows at once; it scrolls beyond.
    enum { MaximumVisibleMatches = 20 };
    // The directory entries a stepwise listing reads per step.
    enum { ListingBudget = 2000 };

    FileSelectorComboBox(int mode,
                         QWidget *parent = nullptr,
                         const char *name = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());
    ~FileSelectorComboBox() override;

    // Shows the path without starting a completion, and hides the match list.
    virtual void setText(const QString &text);
    // The path the field stands for.
    virtual QString text() const;

    int mode() const { return m_mode; }
    // Whether the user typed or browsed since the field was made.
    bool isEdited() const { return m_edited; }
    SearchBox *searchBox() const { return m_searchBox; }
    AmbrelLineEdit *lineEdit() const;
    AmbrelListBox *matchList() const { return m_matchList.get(); }

    // The dialog that browse() runs: it answers the chosen name, or an empty text when the
    // user cancelled. Tests replace it; an empty function restores the file dialog.
    using BrowseDialog = std::function<QString(int mode, QWidget *parent, const QString &start)>;
    static void setBrowseDialog(BrowseDialog dialog);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void fileSelected();

public slots:
    void textChanged();
    void matchActivated(int index);
    void itemHighlighted(Q3ListBoxItem *item);
    void itemClicked(Q3ListBoxItem *item);
    void browse();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshMatches();
    // A matcher that lists in steps (a folder of many thousands of entries) adds its first
    // step at once and the rest between events, so that typing stays responsive.
    void appendListingStep();
    void continueListing();
    void placeMatchList();
    // Puts a match row's text into the field without starting a completion; false for other
    // rows.
    bool takeMatch(Q3ListBoxItem *item);
    void setLineEditText(const QString &text);
    void makeCurrent(int row);
    // The row the user moved to, or -1 while none was chosen since the list was filled.
    int chosenRow() const;

    int m_mode;
    bool m_edited = false;
    // The list makes its first row current when filled; a row counts only once the user
    // moved to it, so that Return on a typed name keeps that name.
    bool m_rowChosen = false;
    SearchBox *m_searchBox;
    std::unique_ptr<AmbrelListBox> m_matchList;
    std::unique_ptr<MatchIterator> m_matcher;
    QTimer m_listingStep;
};
