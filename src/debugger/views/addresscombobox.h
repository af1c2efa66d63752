#pragma once

#include "widgets/searchbox.h"

#include <QMap>
#include <QPointer>
#include <QString>

class ProjectElement;
class Q3ListBox;
class Q3ListBoxItem;

// An entry box of the debugger windows with a list of matches under it. While the user types
// it offers files: the entries of a directory when the text is a path, otherwise the open
// solution's files. Return runs the line as a command line of the Forth interpreter.
class AddressComboBox : public SearchBox
{
    Q_OBJECT

public:
    // The list shows at most this many rows at once and scrolls for more.
    static constexpr int maximumVisibleMatches = 20;

    // Without an owner the box offers no matches.
    AddressComboBox(QObject *owner, QWidget *parent = nullptr);
    ~AddressComboBox() override;

    Q3ListBox *matchList() const { return m_matchList; }
    QString badgeText() const;
    // Every project file path met while matching the solution.
    const QMap<QString, bool> &projectFiles() const { return m_projectFiles; }
    // Adds the matching files of the element, its following siblings and everything below
    // them, leaving out configuration elements.
    void addFileMatches(ProjectElement *element, const QString &configuration, const QString &text);

public slots:
    QString text() const;
    void setText(const QString &text);
    void selectAll();
    void clear();
    void refreshMatches();
    void matchActivated(int index);
    void itemClicked(Q3ListBoxItem *item);
    void returnPressed();

private:
    void addDirectoryMatches(const QString &text);

    QPointer<QObject> m_owner;
    Q3ListBox *m_matchList;
    QMap<QString, bool> m_projectFiles;
};
