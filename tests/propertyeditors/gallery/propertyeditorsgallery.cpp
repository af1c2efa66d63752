// Shows the property editors' windows as the program shows them: the environment is started
// with EnvironmentStartup::start, a small solution is loaded from a file, and each window is
// opened on its real values and written as one PNG into the folder given as the first argument
// (default: propertyeditors-gallery). Runs offscreen unless a display is asked for; look at
// the pictures under a real X server with the system's fonts.

#include "compat/q3listview.h"
#include "compat/q3listviewitemiterator.h"
#include "compat/q3widgetstack.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/aboutdialog.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/environmentpropertyoptionswidget.h"
#include "propertyeditors/pagedialog.h"
#include "propertyeditors/propertyacceptors.h"
#include "propertyeditors/propertylistdialog.h"
#include "propertyeditors/propertylistviewitem.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellineedit.h"
#include "widgets/disclosurewidget.h"
#include "widgets/searchbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Set once in main() before the first picture is taken; save() adds the slash, the name and the
// extension.
QString outputDir;
// Counts pictures that could not be written and dialogs that never opened. A failure does not stop
// the run; main() turns a count above zero into exit code 1.
int failures = 0;

void settle()
{
    // Handling one batch of events can post another, for example a layout or a repaint after a
    // show, so one pass is not enough. The fixed number of passes makes sure the function returns
    // even while timers keep firing.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void save(QWidget *widget, const QString &name)
{
    // Pending layout and focus events must run before the grab, or the picture would show the
    // window half arranged.
    settle();
    const QString path = outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!widget->grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        ++failures;
    }
}

// Runs the call, which opens a modal dialog, lets prepare() act on the dialog, grabs it and
// closes it with Escape.
void saveModal(const QString &name,
               const std::function<void()> &open,
               const std::function<void(QWidget *)> &prepare = nullptr)
{
    // The timer has to be started before open(), which blocks in the dialog's own event loop; the
    // shot fires inside that loop. The lambda holds copies of name and prepare because it can run
    // after saveModal() has returned, when open() came back without a dialog.
    QTimer::singleShot(300, [name, prepare] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog) {
            QTextStream(stderr) << "no dialog for " << name << "\n";
            ++failures;
            return;
        }
        if (prepare)
            prepare(dialog);
        // save() processes events while the dialog is still open, so what prepare() changed is
        // laid out before the grab.
        save(dialog, name);
        // Closing ends the dialog's event loop. Without it open() would wait for a user and the
        // run would hang.
        dialog->close();
    });
    open();
}

// c_preprocessor_definitions is set on the solution and again on the project's Debug
// configuration, so in Debug the project has both an own and an inherited value;
// projectProperties() selects that row. The listed source files are only names here, as main()
// does not create them on disk.
const char solutionText[] = R"(<!DOCTYPE Pelvane_Project_File>
<solution Name="Motor Control" version="2">
  <configuration Name="Common" c_preprocessor_definitions="BOARD_REV=3;USE_FULL_ASSERT" />
  <configuration Name="Debug" c_preprocessor_definitions="DEBUG;TRACE_LEVEL=2" />
  <configuration Name="Release" />
  <project Name="Blinky">
    <configuration Name="Common" project_type="Executable"
      c_user_include_directories="$(ProjectDir)/inc;$(ProjectDir)/drivers/CMSIS/Include" />
    <configuration Name="Debug" c_preprocessor_definitions="STM32F407xx;HSE_VALUE=8000000" />
    <folder Name="Source Files">
      <file file_name="main.c" />
      <file file_name="motor_control.c" />
      <file file_name="startup_stm32f407xx.s" />
    </folder>
  </project>
</solution>
)";

// The first value of the list whose class has the type and passes the test.
PropertyValue *firstOfType(PropertyValueList *values,
                           int type,
                           const std::function<bool(const PropertyClass *)> &test = nullptr)
{
    // List entries can be null and are skipped. Values on the "(Internal)" page are passed over
    // even when their type fits, and the optional test is asked last, so it gets only classes that
    // passed the other checks.
    for (uint i = 0; i < values->count(); ++i) {
        PropertyValue *value = values->at(i);
        const PropertyClass *c = value ? value->propertyClass() : nullptr;
        if (c && c->type() == type && c->page() != QLatin1String("(Internal)")
            && (!test || test(c)))
            return value;
    }
    // Null tells the caller that no value fits; editors() then tries another type or leaves the
    // picture out.
    return nullptr;
}

PropertyValue *optionByName(const QString &name)
{
    // Searches the option table by position, since the callers know only the full name. Positions
    // without an option are skipped, and the environment must have been started, because the
    // global settings are used without a check.
    for (int position = 0; position < EnvironmentOption::Count; ++position) {
        EnvironmentPropertyValue *option = environmentSettings->option(position);
        if (option && option->propertyClass()->name() == name)
            return option;
    }
    return nullptr;
}

void aboutBox()
{
    AboutDialog dialog(nullptr);
    dialog.show();
    // The dialog was opened with show(), which does not block, so it can be grabbed directly
    // without saveModal().
    save(&dialog, QStringLiteral("aboutdialog"));
}

// The options dialog as the main window makes it: one sheet page per options page.
void optionsDialog(const QSize &size, const QString &page, const QString &name)
{
    EnvironmentOptionsDialog dialog(nullptr,
                                    "EnvironmentOptionsDialog",
                                    Qt::Horizontal,
                                    true,
                                    true,
                                    "Environment Options Dialog Gallery",
                                    size,
                                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    dialog.setCaption(QStringLiteral("Environment Options"));
    for (const QString &pageName : environmentSettings->pages()) {
        // The page stack is the widget's parent, so the page is deleted together with the dialog
        // on the stack. The bytes of the converted name live only until the end of this statement.
        auto *widget
                = new EnvironmentPropertyOptionsWidget(dialog.pageStack(),
                                                       pageName.toUtf8().constData(),
                                                       environmentSettings->pageValues(pageName),
                                                       pageName,
                                                       false,
                                                       5);
        dialog.pageStack()->addWidget(widget);
        // The page is registered under the same name that showPage() is given below, so the page
        // argument must be one of environmentSettings->pages().
        dialog.addPage(pageName, widget);
    }
    dialog.showPage(page);
    dialog.resize(size);
    dialog.show();
    dialog.activateWindow();
    // The window must have handled its activation before a field can take the focus; otherwise the
    // description would not follow.
    settle();
    // The description follows the focus: give it to the first number, else the first field.
    QWidget *shown = dialog.pageStack()->visibleWidget();
    // findChild() searches below the visible page only, so fields on the hidden pages are not
    // considered. It gives null when the page has no number field, and the line edit is tried
    // next.
    QWidget *focus = shown ? shown->findChild<IntegerSpinBoxPropertyAcceptor *>() : nullptr;
    if (!focus && shown)
        focus = shown->findChild<StringLineEditPropertyAcceptor *>();
    if (focus)
        focus->setFocus();
    save(&dialog, name);
}

// An options page in list mode, as the simple properties dialog shows it, with one row current.
void optionsList(const QString &page, const QString &current, const QString &name)
{
    PropertyValueList *values = environmentSettings->pageValues(page);
    SimplePropertiesDialog dialog(page + QStringLiteral(" Options"), nullptr, values);
    dialog.resize(560, 460);
    dialog.show();
    settle();
    // Without a list, or without a row of the given name, the picture is still taken, just with no
    // row chosen here.
    if (auto *list = dialog.findChild<PropertyListView *>()) {
        for (Q3ListViewItemIterator it(list); it.current(); ++it) {
            // The whole text of the first column must be equal to the name, so a changed label in
            // the options also needs a change in main().
            if (it.current()->text(0) == current) {
                list->setCurrentItem(it.current());
                // The row may lie below the visible part of a window 460 pixels high, so it is
                // scrolled into the picture.
                list->ensureItemVisible(it.current());
                break;
            }
        }
    }
    save(&dialog, name);
}

void projectProperties(ProjectElement *project)
{
    PropertyListDialog dialog(nullptr, project, QStringLiteral("Debug"));
    dialog.resize(900, 640);
    dialog.show();
    // Events run first so that the list is laid out before a row is made current and scrolled to.
    settle();
    // A property set here and inherited from the solution shows both badges.
    for (Q3ListViewItemIterator it(dialog.propertyList()); it.current(); ++it) {
        if (it.current()->text(0) == QLatin1String("Preprocessor Definitions")) {
            dialog.propertyList()->setCurrentItem(it.current());
            dialog.propertyList()->ensureItemVisible(it.current());
            break;
        }
    }
    save(&dialog, QStringLiteral("propertylistdialog"));

    // A search that matches nothing leaves no editor of the row that was current.
    dialog.searchBox()->lineEdit->setText(QStringLiteral("definitions"));
    settle();
    save(&dialog, QStringLiteral("propertylistdialog-search"));
    // Typed one key at a time, as the user types.
    const QString missing = QStringLiteral("definitions with no match");
    // "definitions" has 11 characters and is already in the field, so the loop starts at 12 with
    // the blank after it and ends at 25, the full text.
    for (int length = int(QStringLiteral("definitions").size()) + 1; length <= missing.size();
         ++length) {
        dialog.searchBox()->lineEdit->setText(missing.left(length));
        // Each prefix gets its own round of events, so the list reacts to every step and not just
        // to the final text.
        settle();
    }
    save(&dialog, QStringLiteral("propertylistdialog-nomatches"));
}

void editors(PropertyValueList *values)
{
    // The result and the accepted flag are dropped: the editors are opened for their pictures, and
    // nothing here writes an answer back to the value.
    const auto run = [](PropertyValue *value) {
        QString result;
        bool accepted = false;
        value->runEditor(result, accepted);
    };
    // Capturing by reference is enough in these calls, because saveModal() runs the open function
    // before it returns.
    if (PropertyValue *integer
        = optionByName(QStringLiteral("Environment/Debugger/Array Expansion Limit"))) {
        saveModal(QStringLiteral("integereditor"), [&] { run(integer); });
    }
    if (PropertyValue *enumeration = firstOfType(values, PropertyClass::Enumeration)) {
        saveModal(QStringLiteral("enumerationeditor"), [&] { run(enumeration); });
    }
    const auto isDefinitions = [](const PropertyClass *c) {
        return c->name() == QLatin1String("c_preprocessor_definitions");
    };
    // Three tries, from the most to the least fitting: the definitions as a string, the
    // definitions as a string list, then the first string of the project. With none of them, both
    // string editor pictures are left out.
    PropertyValue *text = firstOfType(values, PropertyClass::String, isDefinitions);
    if (!text)
        text = firstOfType(values, PropertyClass::StringList, isDefinitions);
    if (!text)
        text = firstOfType(values, PropertyClass::String);
    if (text) {
        saveModal(QStringLiteral("stringeditor"), [&] { run(text); });
        // The same value is opened a second time, now with the macro section unfolded. The section
        // is looked up in the dialog that is open at that moment, and a dialog without one is
        // grabbed as it is.
        saveModal(
                QStringLiteral("stringeditor-macros"),
                [&] { run(text); },
                [](QWidget *dialog) {
                    if (auto *macros = dialog->findChild<DisclosureWidget *>())
                        macros->reveal();
                });
    }
    // A value of type LocationSecondMode is preferred; a plain Location is taken only when the
    // project has none.
    PropertyValue *path = firstOfType(values, PropertyClass::LocationSecondMode);
    if (!path)
        path = firstOfType(values, PropertyClass::Location);
    if (path) {
        saveModal(
                QStringLiteral("patheditor-macros"),
                [&] { run(path); },
                [](QWidget *dialog) {
                    if (auto *macros = dialog->findChild<DisclosureWidget *>())
                        macros->reveal();
                });
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. An unset variable counts as empty: with DISPLAY set to ":0", or with a
    // platform already named, the environment is left alone.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1])
                         : QStringLiteral("propertyeditors-gallery");
    // mkpath() also makes missing parent folders and succeeds when the folder is already there, so
    // a second run replaces the pictures of the first.
    if (!QDir().mkpath(outputDir)) {
        QTextStream(stderr) << "cannot make " << outputDir << "\n";
        return 1;
    }
    // Holds the settings and the solution file; the folder is removed when main() returns.
    QTemporaryDir work;
    EnvironmentStartup::Options options;
    // The settings folder is new and empty and saving is switched off, so the run starts without
    // stored settings from an earlier one.
    options.settingsDirectory = work.path();
    options.savingEnabled = false;
    if (!EnvironmentStartup::start(options)) {
        QTextStream(stderr) << EnvironmentStartup::errors().join(QLatin1Char('\n')) << "\n";
        return 1;
    }

    const QString solutionPath = work.filePath(QStringLiteral("motor.qvProject"));
    {
        // The inner block matters: leaving it closes the file and flushes its buffer, so
        // openSolution() reads the complete text.
        QFile file(solutionPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(solutionText) < 0)
            return 1;
    }
    // The project lists $(ProjectDir)/inc among its include directories; this makes an inc folder
    // beside the solution file.
    QDir(work.path()).mkpath(QStringLiteral("inc"));
    ProjectSystem *system = ProjectSystem::instance();
    system->openSolution(solutionPath, nullptr, nullptr, nullptr, false);
    ProjectElement *project = system->findProject(system->solution(), QStringLiteral("Blinky"));
    // A solution that failed to load shows up here as a missing project, before any window is
    // opened on it.
    if (!project) {
        QTextStream(stderr) << "the solution did not load\n";
        return 1;
    }
    std::unique_ptr<PropertyValueList> values
            = system->propertyValues(project, QStringLiteral("Debug"));

    aboutBox();
    optionsDialog(QSize(800, 560), QStringLiteral("Debug"), QStringLiteral("optionsdialog-debug"));
    optionsDialog(QSize(800, 560),
                  QStringLiteral("Text Editor"),
                  QStringLiteral("optionsdialog-texteditor"));
    optionsDialog(QSize(800, 560),
                  QStringLiteral("Environment"),
                  QStringLiteral("optionsdialog-environment"));
    optionsDialog(
            QSize(800, 560), QStringLiteral("Projects"), QStringLiteral("optionsdialog-projects"));
    optionsList(QStringLiteral("Debug"),
                QStringLiteral("Array Elements Shown"),
                QStringLiteral("simplepropertiesdialog-debug"));
    optionsList(QStringLiteral("Text Editor"),
                QStringLiteral("Comment Selection With '/' Key"),
                QStringLiteral("simplepropertiesdialog-texteditor"));
    projectProperties(project);
    editors(values.get());

    // The list is released before the environment is stopped, because its values came from the
    // project system and refer to the project and its classes.
    values.reset();
    EnvironmentStartup::stop();
    return failures == 0 ? 0 : 1;
}
