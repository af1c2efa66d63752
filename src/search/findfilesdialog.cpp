/*
 * Gathers a find-in-files request from its controls and hands it to the find window. The
 * constructor makes every control, connects them, and then fills them from the window's current
 * request. From there findTextChanged() keeps the OK button in step with the text, and
 * contextChanged() opens or closes the options panel to suit the place to search. Both the OK
 * button and the folder field end in accept(), which takes the request, records the text, closes
 * the dialog and starts the search.
 */
#include "search/findfilesdialog.h"

#include "compat/q3boxlayout.h"
#include "foundation/findexpressions.h"
#include "foundation/findparameters.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "propertyeditors/propertycheckbox.h"
#include "propertyeditors/propertyhistorycombobox.h"
#include "search/findstringcombobox.h"
#include "search/findwindow.h"
#include "search/findwindowservices.h"
#include "widgets/ambrelframe.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// With an environment the box is bound to its option; without one it is a plain box that starts
// unchecked and keeps its state only as long as the dialog. request() reads either kind the same
// way.
QCheckBox *makeDialogBox(int position, const QString &text, QWidget *parent)
{
    if (EnvironmentPropertyValue *value = environmentOption(position))
        return new PropertyCheckBox(value, text, parent);
    return new QCheckBox(text, parent);
}

} // namespace

FindFilesDialog::FindFilesDialog(FindWindow *window, QWidget *parent, const char *name)
    : AmbrelDialog(parent, name)
    , m_window(window)
{
    setCaption(QStringLiteral("Find in Files"));
    auto *layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(10, 10, 10, 10);
    auto *label = new QLabel(QStringLiteral("Fi&nd what:"), mainFrame());
    layout->addWidget(label);
    // The insert button follows the same option as the "Regular expression" box below, so checking
    // that box also brings up the button.
    m_findCombo = new FindStringComboBox(
            environmentOption(EnvironmentOption::FindInFilesHistory),
            environmentOption(EnvironmentOption::FindInFilesRegularExpression),
            mainFrame(),
            "find-in-files-string:flat");
    m_findCombo->setMinimumWidth(360);
    label->setBuddy(m_findCombo);
    layout->addWidget(m_findCombo);
    auto *contextLabel = new QLabel(QStringLiteral("&Look in:"), mainFrame());
    layout->addWidget(contextLabel);
    m_contextCombo = new QComboBox(mainFrame());
    // A label's index is used as the context value itself, here and in contextChanged(), so the
    // labels must keep the order of FindWindow's context values.
    m_contextCombo->addItems(FindWindow::contextLabels());
    contextLabel->setBuddy(m_contextCombo);
    layout->addWidget(m_contextCombo);
    layout->addSpacing(10);

    DisclosurePanel *panel = extension();
    panel->contentLayout->setSpacing(2);
    panel->contentLayout->setMargin(2);
    panel->heading->headingLabel()->setIndent(0);
    layout->addWidget(panel);
    auto *fields = new QWidget(panel->contentFrame);
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("File types:"), fields), 0, 0);
    m_fileTypesCombo = new QComboBox(fields);
    m_fileTypesCombo->setEditable(true);
    // FindInFiles::patternText() takes only what stands in the parentheses of such an entry: the
    // second one comes down to "*.c *.cpp *.h *.hpp". "*.*" has none and stays as it is;
    // patternList() later makes it "*".
    m_fileTypesCombo->addItems({QStringLiteral("*.*"),
                                QStringLiteral("C/C++ files (*.c;*.cpp;*.h;*.hpp)"),
                                QStringLiteral("Assembler files (*.s;*.asm;*.inc)")});
    grid->addWidget(m_fileTypesCombo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Folder:"), fields), 1, 0);
    m_folderSelector = new FileSelectorComboBox(
            FileSelectorComboBox::Directory, fields, "find-in-files-dialog-folder");
    grid->addWidget(m_folderSelector, 1, 1);
    grid->setColumnStretch(1, 1);
    panel->contentLayout->addWidget(fields);
    m_matchCase = makeDialogBox(EnvironmentOption::FindInFilesMatchCase,
                                QStringLiteral("Match &case"),
                                panel->contentFrame);
    m_wholeWord = makeDialogBox(EnvironmentOption::FindInFilesWholeWord,
                                QStringLiteral("Match &whole word only"),
                                panel->contentFrame);
    m_regularExpression = makeDialogBox(EnvironmentOption::FindInFilesRegularExpression,
                                        QStringLiteral("Regular &expression"),
                                        panel->contentFrame);
    for (QCheckBox *box : {m_matchCase, m_wholeWord, m_regularExpression}) {
        panel->contentLayout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &FindFilesDialog::updateTitle);
    }

    // The OK button goes through accept(), which starts the search.
    createButtons(NoResult | Ok | Default, Cancel | Escape);
    connect(button(0), &QPushButton::clicked, this, &FindFilesDialog::accept);
    connect(m_findCombo, &FindComboBox::textChanged, this, &FindFilesDialog::findTextChanged);
    connect(m_contextCombo,
            QOverload<int>::of(&QComboBox::currentIndexChanged),
            this,
            &FindFilesDialog::contextChanged);
    // Filled in only now that every control exists: setting the index can run contextChanged(),
    // and through it updateTitle(), which without an environment reads all the controls through
    // request().
    if (m_window) {
        const FindParameters current = m_window->requestFromControls();
        int context = current.context;
        // For example, a window set to the solution's own folder opens the dialog on Solution with
        // the folder field empty, while one set to another folder keeps its context and shows that
        // folder.
        const bool namedFolder = current.folder != FindWindow::solutionFolder();
        // An empty folder field stands for the solution's folder, which says nothing to the
        // eye: with a solution loaded the dialog starts on the solution itself.
        if (!namedFolder
            && (context == FindWindow::Folder || context == FindWindow::FolderAndSubfolders)
            && Service<FindWindowServices>::get().solutionLoaded())
            context = FindWindow::Solution;
        m_contextCombo->setCurrentIndex(context);
        m_fileTypesCombo->setCurrentText(current.fileTypes);
        if (namedFolder)
            m_folderSelector->setText(current.folder);
        // A text the combo box already holds wins over the window's.
        if (m_findCombo->currentText().isEmpty())
            m_findCombo->setCurrentText(current.findText);
    }
    // Return in the folder field searches, whether or not its list of matches is showing.
    connect(m_folderSelector, &FileSelectorComboBox::fileSelected, this, [this]() {
        // The button's state is the test for a find text, so Return in the folder field does
        // nothing while there is none.
        if (QPushButton *ok = button(0)) {
            if (ok->isEnabled())
                accept();
        }
    });
    setFocusProxy(m_findCombo);
    findTextChanged(m_findCombo->currentText());
    // Setting the index above sends no signal when it was already the current one, so the panel
    // and its title are brought into line here in any case.
    contextChanged();
}

FindParameters FindFilesDialog::request() const
{
    // The dialog has no control for this option: it is read from the environment, and counts as
    // off without one.
    const EnvironmentPropertyValue *dependencies
            = environmentOption(EnvironmentOption::FindInFilesDependencies);
    return FindWindow::formRequest(m_contextCombo->currentIndex(),
                                   m_findCombo->currentText(),
                                   m_regularExpression,
                                   m_matchCase,
                                   m_wholeWord,
                                   dependencies && dependencies->toBool(),
                                   m_fileTypesCombo->currentText(),
                                   m_folderSelector->text());
}

void FindFilesDialog::focusFindText()
{
    activateWindow();
    m_findCombo->setFocus(Qt::OtherFocusReason);
    // The combo box has a member of its own named lineEdit, which hides Qt's function; the
    // qualified call reaches the latter.
    if (QLineEdit *edit = m_findCombo->comboBox()->QComboBox::lineEdit())
        edit->selectAll();
}

void FindFilesDialog::accept()
{
    // Taken as a value before the dialog closes; "this->" is needed because the variable hides the
    // method of the same name.
    const FindParameters request = this->request();
    // Keeps the dialog open, with nothing recorded, also when accept() is called by other means
    // than the button.
    if (request.findText.isEmpty())
        return;
    // Recorded before the search runs, so unlike in FindDialog a text that turns out to have no
    // match is kept too.
    if (EnvironmentPropertyValue *history = m_findCombo->history())
        history->addHistoryItem(request.findText, m_findCombo->keepsEmpty());
    AmbrelDialog::accept();
    if (m_window)
        m_window->startFind(request);
}

void FindFilesDialog::contextChanged()
{
    const int context = m_contextCombo->currentIndex();
    // The two folder contexts open the panel, since the folder field is in it; any other closes
    // it. A change of context thus overrides what the user last did with the panel.
    extension()->heading->setConcealed(context != FindWindow::Folder
                                       && context != FindWindow::FolderAndSubfolders);
    // The heading was set directly rather than through toggleExtension(), so the title has to be
    // rebuilt here.
    updateTitle();
}

void FindFilesDialog::toggleExtension()
{
    AmbrelDialog::toggleExtension();
    updateTitle();
}

void FindFilesDialog::updateTitle()
{
    DisclosurePanel *panel = extension();
    QString title = QStringLiteral("Fin&d options:");
    if (panel->heading->isConcealed()) {
        FindParameters options;
        // With an environment the summary comes from the stored options; without one, only the
        // flags of the boxes are known.
        if (environmentSettings)
            environmentSettings->findInFilesOptions(options);
        else
            options.flags = request().flags;
        title += QLatin1Char(' ') + findOptionsSummary(options);
    }
    panel->heading->setText(title);
}

void FindFilesDialog::findTextChanged(const QString &text)
{
    // A text of spaces alone counts as a text and enables the button.
    if (QPushButton *ok = button(0))
        ok->setEnabled(!text.isEmpty());
}
