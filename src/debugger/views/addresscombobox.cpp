/*
 * Rebuilds the match list from nothing on each edit by the user. refreshMatches takes a directory
 * or the solution as its source, depending on whether the text holds a slash, lets
 * addDirectoryMatches or addFileMatches create the rows, and then sizes, places and shows or hides
 * the list. The list is a window of its own that is set up not to take the focus, so typing goes
 * on in the line edit. Return is independent of the list and hands the line to the Forth
 * interpreter.
 */
#include "debugger/views/addresscombobox.h"

#include "compat/q3listbox.h"
#include "foundation/matchiterator.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "properties/filetyperegistry.h"
#include "script/forth/forthinterpreter.h"
#include "widgets/ambrellineedit.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/matchlistboxitem.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <vector>

AddressComboBox::AddressComboBox(QObject *owner, QWidget *parent)
    : SearchBox(parent, "AddressComboBox", SearchBox::ClearButton)
    , m_owner(owner)
    , m_matchList(new Q3ListBox(this, "matchList", Qt::Tool | Qt::FramelessWindowHint))
{
    // The list is a top-level window, and showing it would otherwise activate it and take the
    // keyboard from the line edit in the middle of a word.
    m_matchList->setAttribute(Qt::WA_ShowWithoutActivating);
    m_matchList->setFocusPolicy(Qt::NoFocus);
    m_matchList->hide();
    keyTarget = m_matchList;
    escapeMode = EscapeClears;
    // textEdited reports the user's edits but not setText(), so text set by the program does not
    // open the list.
    connect(lineEdit, &QLineEdit::textEdited, this, &AddressComboBox::refreshMatches);
    connect(lineEdit, &QLineEdit::returnPressed, this, &AddressComboBox::returnPressed);
    connect(m_matchList,
            qOverload<int>(&Q3ListBox::selected),
            this,
            &AddressComboBox::matchActivated);
    connect(m_matchList,
            qOverload<Q3ListBoxItem *>(&Q3ListBox::clicked),
            this,
            &AddressComboBox::itemClicked);
}

AddressComboBox::~AddressComboBox() = default;

QString AddressComboBox::text() const
{
    return lineEdit->text();
}

void AddressComboBox::setText(const QString &text)
{
    lineEdit->setText(text);
}

void AddressComboBox::selectAll()
{
    lineEdit->selectAll();
}

void AddressComboBox::clear()
{
    lineEdit->clear();
}

QString AddressComboBox::badgeText() const
{
    return lineEdit->statusText;
}

void AddressComboBox::addDirectoryMatches(const QString &text)
{
    const QStringList known = FileTypeRegistry::instance().extensions();
    const QSet<QString> allowed(known.begin(), known.end());
    QString directory;
    QString namePart;
    // An existing directory is listed whole. Other text is split after its last slash of either
    // kind: "/src/Ma" looks in "/src/" for names containing "ma". Keeping the slash in the
    // directory part lets "/ma" search the root instead of an empty path.
    if (QFileInfo(text).isDir()) {
        directory = text;
    } else {
        const int slash
                = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
        directory = text.left(slash + 1);
        namePart = text.mid(slash + 1).toLower();
    }
    const QFileInfoList entries = QDir(directory).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QFileIconProvider icons;
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        // The typed part may stand anywhere in the name, not just at its start.
        if (!namePart.isEmpty() && !entry.fileName().toLower().contains(namePart))
            continue;
        // Directories pass without a known extension, so the user can go on into them. The suffix
        // is compared with case and is what follows the last dot.
        if (!entry.isDir() && !allowed.contains(entry.suffix()))
            continue;
        MatchData match;
        match.matchStart = 0;
        match.matchLength = 0;
        match.text = QDir::toNativeSeparators(entry.absoluteFilePath());
        match.key = entry.fileName();
        match.pixmap = icons.icon(entry).pixmap(16, 16);
        match.number = 0;
        // The row enters the list through its constructor; refreshMatches counts the rows
        // afterwards.
        new MatchListBoxItem(m_matchList, match);
    }
}

void AddressComboBox::addFileMatches(ProjectElement *element,
                                     const QString &configuration,
                                     const QString &text)
{
    const QString wanted = text.toLower();
    // Depth first over the element, its following siblings and their children, kept on a
    // list rather than the stack.
    std::vector<ProjectElement *> pending;
    // Siblings are pushed last to first, so that the element itself is popped first. With siblings
    // A, B, C and a start at B, C and then B are pushed; B and everything below it come before C,
    // and A is not visited. An element without a parent is walked alone.
    if (element) {
        const QList<ProjectElement *> siblings = element->parentElement()
                                                         ? element->parentElement()->children()
                                                         : QList<ProjectElement *>{};
        const int at = siblings.indexOf(element);
        if (at < 0) {
            pending.push_back(element);
        } else {
            for (int i = siblings.size() - 1; i >= at; --i)
                pending.push_back(siblings.at(i));
        }
    }
    while (!pending.empty()) {
        ProjectElement *current = pending.back();
        pending.pop_back();
        // Skipping here, before the children are pushed, leaves out everything below a
        // configuration as well.
        if (current->kind() == ProjectElement::Configuration)
            continue;
        if (current->kind() == ProjectElement::File) {
            // The path is resolved for the given configuration first; resolvedPath() is read only
            // after that.
            current->resolvePath(configuration);
            const QString path = current->resolvedPath().toString();
            // Recorded before the name is tested, so m_projectFiles gathers the files that do not
            // match too. A path met again falls on the same key.
            m_projectFiles.insert(path, true);
            const QString name = QFileInfo(path).fileName();
            // An empty text is contained in any name, so it offers every file the walk meets.
            if (name.toLower().contains(wanted)) {
                MatchData match;
                match.matchStart = 0;
                match.matchLength = 0;
                match.text = QDir::toNativeSeparators(path);
                match.key = name;
                match.number = 0;
                new MatchListBoxItem(m_matchList, match);
            }
        }
        // Pushed in reverse, which makes the first child the next element popped and keeps the
        // project's order.
        const QList<ProjectElement *> children = current->children();
        for (int i = children.size() - 1; i >= 0; --i)
            pending.push_back(children.at(i));
    }
}

void AddressComboBox::refreshMatches()
{
    // Names match without regard to case; a path keeps its case, since directory names on
    // this system depend on it.
    const QString text = lineEdit->text().simplified();
    m_matchList->clear();
    // m_owner is a guarded pointer that turns null when the owner is destroyed. The list then
    // stays empty and the code below hides it.
    if (m_owner) {
        if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\'))) {
            addDirectoryMatches(text);
        } else if (ProjectElement *solution
                   = ProjectSystem::instance() ? ProjectSystem::instance()->solution() : nullptr) {
            addFileMatches(solution, ProjectServices::activeConfiguration(), text.toLower());
        }
    }
    const int count = int(m_matchList->count());
    if (count > 0)
        m_matchList->setCurrentItem(0);
    // The first row's height stands for all rows. With rows of 18 pixels, 35 matches give 18 * 20
    // + 2 = 362 pixels, and the remaining rows are reached by scrolling.
    const int height
            = count > 0 ? m_matchList->itemHeight(0) * std::min(count, maximumVisibleMatches) + 2
                        : 0;
    m_matchList->resize(width(), height);
    // As a top-level window the list is placed in screen coordinates. Doing this on each refresh
    // lets it follow a box that has moved or changed its width.
    m_matchList->move(mapToGlobal(rect().bottomLeft()));
    m_matchList->ensureCurrentVisible();
    if (count > 0) {
        m_matchList->show();
        // currentItem() counts from 0, so the first of seven rows reads "1 of 7".
        lineEdit->setStatus(
                QStringLiteral("%1 of %2").arg(m_matchList->currentItem() + 1).arg(count));
    } else {
        m_matchList->hide();
        lineEdit->setStatus(QStringLiteral("No matches"));
    }
    lineEdit->setFocus();
}

void AddressComboBox::matchActivated(int index)
{
    Q3ListBoxItem *item = m_matchList->item(index);
    // The item may be null, and rtti() tells the rows made by the add functions from other kinds.
    if (item && item->rtti() == MatchListBoxItem::RTTI)
        m_matchList->hide();
}

void AddressComboBox::itemClicked(Q3ListBoxItem *item)
{
    if (item && item->rtti() == MatchListBoxItem::RTTI)
        m_matchList->hide();
}

void AddressComboBox::returnPressed()
{
    // The interpreter's answer is not shown; a line it refuses (one too long for its source
    // among them) does nothing.
    try {
        // An exception must not leave a slot, as Qt's signal delivery does not support that; hence
        // the handler for everything.
        ForthInterpreter::evaluate(lineEdit->text());
    } catch (...) {
    }
}
