// The code editor's context menu over the text: built afresh for every request from the main
// window's shared actions (carrying the word at the caret), the editor's own entries and an
// options submenu; destroyed when it closes. Also the two navigation submenus that the menu
// and the mouse gestures open.

#include "editors/codeedit.h"

#include "codemodel/codemodel.h"
#include "compat/q3action.h"
#include "editcore/debuggerservice.h"
#include "editcore/syntaxhighlighter.h"
#include "editors/editorfinddialogs.h"
#include "editors/editormainwindow.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "foundation/systeminfo.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/guibuilder.h"
#include "properties/propertyclass.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/ambrelslider.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/qtxsinglewidgetaction.h"

#include <QAction>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QPointer>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace {

// The shared actions that show the word at the caret: those that take it with its white
// space simplified, and those that take it as it is.
constexpr int simplifiedWordEntries[] = {385, 384, 383, 30, 410};
constexpr int plainWordEntries[] = {139, 32, 31, 33};

AmbrelAction *sharedEntry(int number)
{
    return Service<EditorMainWindow>::get().action(number);
}

void addSharedEntry(QWidget *menu, int number)
{
    if (AmbrelAction *action = sharedEntry(number))
        action->addTo(menu);
}

void setEntryArgument(int number, const QString &argument)
{
    if (AmbrelAction *action = sharedEntry(number))
        action->setTextArgument(argument);
}

// A checkable entry of an options submenu.
QAction *addCheckEntry(QMenu *menu, const QString &text)
{
    QAction *entry = menu->addAction(text);
    entry->setCheckable(true);
    return entry;
}

// Every shared action that took the word shows its plain text again.
void clearWordArguments()
{
    for (int number : simplifiedWordEntries)
        setEntryArgument(number, QString());
    for (int number : plainWordEntries)
        setEntryArgument(number, QString());
}

// A word as a menu argument: its first 20 characters and "..." when longer, in double quotes;
// empty for an empty word.
QString menuArgument(const QString &word)
{
    if (word.isEmpty())
        return QString();
    const QString shown = word.size() > 20 ? word.left(20) + QLatin1String("...") : word;
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// A slider strip in a submenu: the range, the page step and the value, its buttons with the
// icons of two shared actions (the larger and the smaller step) when the window has them.
AmbrelSlider *addSliderStrip(QMenu *menu, int minimum, int maximum, int pageStep, int value)
{
    auto *strip = new AmbrelSlider(menu);
    if (strip->layout())
        strip->layout()->setContentsMargins(2, 2, 2, 2);
    strip->slider->setOrientation(Qt::Horizontal);
    strip->slider->setMinimumSize(100, 20);
    strip->slider->setRange(minimum, maximum);
    strip->slider->setPageStep(pageStep);
    strip->slider->setValue(value);
    // The window's pictures for the two steps, where it has them; else the strip's own.
    AmbrelAction *larger = sharedEntry(329);
    if (larger && !larger->iconSet().isNull())
        strip->increaseButton->setIcon(larger->iconSet());
    AmbrelAction *smaller = sharedEntry(328);
    if (smaller && !smaller->iconSet().isNull())
        strip->decreaseButton->setIcon(smaller->iconSet());
    QTx::insertSingleWidgetAction(menu, strip, -1);
    return strip;
}

// The line-ending kind the next save writes: the editor's own (after a read, the one found in
// the file), else for a file without a line break the default line-ending option's.
int effectiveLineEnding(int kind)
{
    if (kind >= 0 && kind <= 2)
        return kind;
    const EnvironmentPropertyValue *option
            = environmentSettings
                      ? environmentSettings->option(EnvironmentOption::EditorDefaultLineEnding)
                      : nullptr;
    return option ? std::clamp(option->toInt(), 0, 2) : 1;
}

} // namespace

// The text menu -----------------------------------------------------------------------------

AmbrelPopupMenu *CodeEdit::buildTextMenu()
{
    closeTextMenu();
    const QString word = m_model->getCurrentWord();
    const QString simplified = word.simplified();
    for (int number : simplifiedWordEntries)
        setEntryArgument(number, menuArgument(simplified));
    for (int number : plainWordEntries)
        setEntryArgument(number, menuArgument(word));

    auto *menu = new AmbrelPopupMenu(this, "code-edit-context-menu");
    m_contextMenu = menu;
    MainWindowInterface &window = Service<MainWindowInterface>::get();
    EditorMainWindow &editorWindow = Service<EditorMainWindow>::get();

    // Navigation through the code model, while it is free to answer.
    CodeModel *model = codeModel();
    if (isWindows7OrLater() && model && !model->isBusy()) {
        addSharedEntry(menu, 135);
        addSharedEntry(menu, 136);
        menu->insertItem(QStringLiteral("Go to &Included File"), gotoMenu(IncludeFilesMenu));
        menu->insertItem(QStringLiteral("Go to &Function"), gotoMenu(GotoFunctionMenu));
        menu->insertSeparator();
    }

    if (!word.isEmpty()) {
        auto *extras = new AmbrelPopupMenu(menu, "find-extras-menu");
        const bool webSearch = editorWindow.hasWebSearchActions();
        if (webSearch)
            addMenuTitle(this,
                         extras,
                         QLatin1String("In ") + QString::fromUtf8(productFullName())
                                 + QLatin1String("..."));
        addSharedEntry(extras, 33);
        addSharedEntry(extras, 31);
        addSharedEntry(extras, 32);
        if (webSearch) {
            addMenuTitle(this, extras, QStringLiteral("On the Web..."));
            editorWindow.populateWebSearchMenu(extras);
        }
        clearMenuShortcuts(extras);
        menu->insertSeparator();
        addSharedEntry(menu, 139);
        menu->insertItem(QStringLiteral("Find E&xtras"), extras);
    }

    menu->insertSeparator();
    addSharedEntry(menu, 399);

    // Debugging.
    // The breakpoint and disassembly commands are the debugger commands' slots; an editor
    // without them offers neither entry.
    const bool canEditBreakpoint = metaObject()->indexOfSlot("editBreakpoint()") >= 0;
    const bool canLocateDisassembly = metaObject()->indexOfSlot("locateDisassembly()") >= 0;
    if (Service<DebuggerService>::registered() && canEditBreakpoint)
        menu->insertItem(QStringLiteral("Edit Breakpoint..."), this, SLOT(editBreakpoint()));
    const int debugState = window.debugState();
    if (debugState == 2 || debugState == 3) {
        if (debugState == 3) {
            addSharedEntry(menu, 375);
            addSharedEntry(menu, 382);
            addSharedEntry(menu, 376);
        }
        if (!simplified.isEmpty()) {
            menu->insertSeparator();
            addSharedEntry(menu, 385);
            addSharedEntry(menu, 384);
            addSharedEntry(menu, 410);
            addSharedEntry(menu, 387);
            if (canLocateDisassembly)
                menu->insertItem(
                        QStringLiteral("Go To Disassembly"), this, SLOT(locateDisassembly()));
        }
    } else if (!simplified.isEmpty()) {
        menu->insertSeparator();
        addSharedEntry(menu, 384);
        addSharedEntry(menu, 410);
    }

    // The explorer's current row stands for this file: its file commands.
    ProjectServices::Explorer &explorer = Service<ProjectServices::Explorer>::get();
    if (ProjectElement *selected = explorer.selectedElement()) {
        selected->resolvePath(ProjectServices::activeConfiguration());
        if (!m_filePath.isEmpty() && selected->resolvedPath() == m_filePath) {
            menu->insertSeparator();
            addSharedEntry(menu, 421);
            addSharedEntry(menu, 422);
            addSharedEntry(menu, 423);
        }
    }

    menu->insertSeparator();
    addSharedEntry(menu, 238);
    menu->insertItem(QStringLiteral("Compare To Dis&k Copy"), this, SLOT(compareToDisk()));

    const ProjectSystem *projects = ProjectSystem::instance();
    if (projects && projects->hasSolution()) {
        auto *addToProject = new AmbrelPopupMenu(menu, "add-file-to-project-menu");
        if (QWidget *chooser
            = Service<EditorFindDialogs>::get().createProjectChooser(addToProject)) {
            chooser->setMinimumWidth(370);
            if (chooser->layout())
                chooser->layout()->setContentsMargins(1, 1, 1, 1);
            connect(chooser,
                    SIGNAL(projectSelected(QString)),
                    this,
                    SLOT(addFileToProject(QString)));
            auto *action = new QTx::SingleWidgetAction(chooser, addToProject);
            addToProject->QWidget::addAction(action);
            connect(action, &QTx::SingleWidgetAction::widgetClosed, menu, &QMenu::close);
            addToProject->setFocusProxy(chooser);
        }
        menu->insertItem(QStringLiteral("&Add File to Project"), addToProject);
    }

    menu->insertSeparator();
    for (int number : {41, 48, 55}) {
        if (AmbrelAction *action = sharedEntry(number))
            action->addToFluentPanel(menu, false);
    }
    menu->insertSeparator();

    window.setExternalToolsProjectElement(explorer.findFileElement(m_filePath));
    if (QMenu *tools = editorWindow.externalToolsMenu())
        menu->insertItem(QStringLiteral("&Tools"), tools);

    // Options.
    auto *options = new AmbrelPopupMenu(menu, "code-edit-options-menu");
    addSharedEntry(options, 92);
    if (guiBuilder && environmentSettings) {
        for (int position : EnvironmentOption::editorContextToggles) {
            if (PropertyValue *option = environmentSettings->option(position))
                guiBuilder->populatePropertyMenu(options, option, QString());
        }
    }
    options->insertSeparator();

    auto *textSize = new AmbrelPopupMenu(options, "text-size-menu");
    AmbrelSlider *sizeStrip = addSliderStrip(textSize, 6, 36, 3, m_textFont.pointSize());
    connect(sizeStrip->slider, &QSlider::valueChanged, this, &CodeEdit::setFontSize);
    auto *keep = new QToolButton(sizeStrip);
    keep->setAutoRaise(true);
    if (const QIcon *icon = saveIcon())
        keep->setIcon(*icon);
    keep->setToolTip(QStringLiteral("Make text size change permanent"));
    connect(keep, &QToolButton::clicked, this, &CodeEdit::saveTextSize);
    sizeStrip->rowLayout->addWidget(keep, 0);
    options->insertItem(QStringLiteral("&Text Size"), textSize);

    auto *tabSize = new AmbrelPopupMenu(options, "tab-size-menu");
    AmbrelSlider *tabStrip = addSliderStrip(tabSize, 2, 16, 1, m_model->tabSize());
    connect(tabStrip->slider, &QSlider::valueChanged, this, &CodeEdit::setTabSize);
    options->insertItem(QStringLiteral("Ta&b Size"), tabSize);

    const QStringList languages = registeredHighlighterNames();
    if (!languages.isEmpty()) {
        auto *highlighting = new AmbrelPopupMenu(options, "syntax-highlighting-menu");
        SyntaxHighlighter *current = syntaxHighlighter();
        QAction *none = addCheckEntry(highlighting, QStringLiteral("&None"));
        none->setChecked(!current);
        connect(none, &QAction::triggered, this, [this] { setSyntaxHighlight(0x9999); });
        for (int i = 0; i < languages.size(); ++i) {
            QAction *entry = addCheckEntry(highlighting, languages.at(i));
            entry->setChecked(current && highlighterFor(languages.at(i)) == current);
            connect(entry, &QAction::triggered, this, [this, i] { setSyntaxHighlight(i); });
        }
        options->insertItem(QStringLiteral("Syntax &Highlighting"), highlighting);
    }

    // The formatter's styles: choosing one sets the environment's formatter-style option.
    if (environmentSettings) {
        if (EnvironmentPropertyValue *style
            = environmentSettings->option(EnvironmentOption::FormatterStyle)) {
            auto *formatting = new AmbrelPopupMenu(options, "code-formatting-menu");
            const QStringList choices = style->propertyClass()->enumerations();
            const QString chosen = style->effectiveText();
            for (int index = 0; index < choices.size(); ++index) {
                QAction *entry = addCheckEntry(formatting, choices.at(index));
                entry->setChecked(choices.at(index) == chosen);
                connect(entry, &QAction::triggered, this, [this, index] {
                    setFormatterStyle(index);
                });
            }
            options->insertItem(QStringLiteral("Code &Formatting"), formatting);
        }
    }

    auto *encoding = new AmbrelPopupMenu(options, "text-encoding-menu");
    const QStringList codecs = textCodecNames(false, false);
    for (int i = 0; i < codecs.size(); ++i) {
        QAction *entry = addCheckEntry(encoding, codecs.at(i));
        entry->setChecked(codecs.at(i) == m_codecName);
        connect(entry, &QAction::triggered, this, [this, i] { setTextCodecByIndex(i); });
    }
    options->insertItem(QStringLiteral("Text Encoding"), encoding);

    auto *lineEndings = new AmbrelPopupMenu(options, "line-endings-menu");
    const int kind = effectiveLineEnding(m_lineEnding);
    const struct
    {
        const char *text;
        void (CodeEdit::*slot)();
    } endings[] = {{"&Windows\t(CR+LF)", &CodeEdit::setLineEndingCRLF},
                   {"&Unix\t(LF)", &CodeEdit::setLineEndingLF},
                   {"&OS-9\t(CR)", &CodeEdit::setLineEndingCR}};
    for (int i = 0; i < 3; ++i) {
        QAction *entry = addCheckEntry(lineEndings, QString::fromLatin1(endings[i].text));
        entry->setChecked(kind == i);
        connect(entry, &QAction::triggered, this, endings[i].slot);
    }
    options->insertItem(QStringLiteral("Line &Endings"), lineEndings);
    options->insertSeparator();
    addSharedEntry(options, 117);
    clearMenuShortcuts(options);
    menu->insertItem(QStringLiteral("Option&s"), options);

    clearMenuShortcuts(menu);
    return menu;
}

AmbrelPopupMenu *CodeEdit::openContextMenu() const
{
    return m_contextMenu;
}

void CodeEdit::closeTextMenu()
{
    if (m_contextMenu) {
        // The window's tools menu is only lent to the menu.
        if (QMenu *tools = Service<EditorMainWindow>::get().externalToolsMenu())
            m_contextMenu->removeAction(tools->menuAction());
        delete m_contextMenu.data();
    }
    m_contextMenu = nullptr;
    clearWordArguments();
    m_textSizePopup = nullptr;
}

void CodeEdit::textMenu(QContextMenuEvent *event)
{
    AmbrelPopupMenu *menu = buildTextMenu();
    const QPointer<CodeEdit> self(this);
    menu->exec(mapToGlobal(event->pos()));
    // The editor may have gone while the menu ran (a command closed it), and its menu with it.
    if (self)
        closeTextMenu();
    else
        clearWordArguments();
}
