/*
 * Builds the find and the replace form of the dialog in one constructor and turns button clicks
 * into signals. The command slots first record the texts in the histories, then refresh the
 * buttons, and emit their signal last, so a directly connected receiver already finds the new text
 * in the history. updateButtons decides which buttons are enabled and which one Enter triggers,
 * and updateTitle keeps the heading of the options panel in step. Widgets that one form lacks stay
 * null, so shared code tests them first. CodeEditFindDialogs creates these dialogs and the
 * choosers for the editors.
 */
#include "search/codeeditfinddialog.h"

#include "compat/q3boxlayout.h"
#include "editors/codeedit.h"
#include "foundation/findexpressions.h"
#include "foundation/findparameters.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "propertyeditors/propertyhistorycombobox.h"
#include "search/codeeditfindmethoddialog.h"
#include "search/finddialog.h"
#include "search/findstringcombobox.h"
#include "search/projectchooser.h"
#include "search/replacestringcombobox.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/titlelabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *makeFindButton(QWidget *parent, const char *text, const char *name)
{
    auto *button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default unless told otherwise: one that gets the focus would
    // become the default in place of the one that updateButtons chose.
    button->setAutoDefault(false);
    return button;
}

void addToHistory(FindComboBox *combo)
{
    // A box without a history is skipped. The box itself says, through keepsEmpty, how an empty
    // text is to be treated.
    if (combo && combo->history())
        combo->history()->addHistoryItem(combo->currentText(), combo->keepsEmpty());
}

} // namespace

CodeEditFindDialog::CodeEditFindDialog(CodeEdit *editor,
                                       bool replaceMode,
                                       QWidget *parent,
                                       const char *name)
    : AmbrelDialog(parent, name)
    , m_editor(editor)
{
    setFocusPolicy(Qt::StrongFocus);
    // The dialog follows its layout's size hint, so it grows and shrinks as its contents do and
    // cannot be resized by hand.
    dialogLayout()->setSizeConstraint(QLayout::SetFixedSize);
    const CodeEditModel *model = editor ? &editor->model() : nullptr;
    const bool selectionOverLines
            = model && model->hasSelection() && model->anchor().line != model->selectionEnd().line;

    auto *layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(10, 10, 10, 10);
    auto *findLabel = new QLabel(QStringLiteral("&Find:"), mainFrame());
    findLabel->setObjectName(QStringLiteral("code-edit-find-dialog-find-label"));
    layout->addWidget(findLabel);
    m_findCombo = new FindStringComboBox(mainFrame(), "code-edit-find-dialog-find-combo:flat");
    m_findCombo->setFixedWidth(360);
    findLabel->setBuddy(m_findCombo);
    layout->addWidget(m_findCombo);

    if (replaceMode) {
        setCaption(selectionOverLines ? QStringLiteral("Replace in Selection")
                                      : QStringLiteral("Replace"));
        layout->addSpacing(5);
        auto *replaceLabel = new QLabel(QStringLiteral("R&eplace with:"), mainFrame());
        replaceLabel->setObjectName(QStringLiteral("code-Edit-find-dialog-replace-label"));
        layout->addWidget(replaceLabel);
        m_replaceCombo = new ReplaceStringComboBox(mainFrame(),
                                                   "code-edit-find-dialog-replace-combo:flat");
        m_replaceCombo->setDescription(QStringLiteral("Replace"));
        m_replaceCombo->addInsertItems();
        m_replaceCombo->setFixedWidth(360);
        replaceLabel->setBuddy(m_replaceCombo);
        layout->addWidget(m_replaceCombo);
    } else {
        setCaption(QStringLiteral("Find"));
    }
    layout->addSpacing(10);

    addFindOptionPanel(layout,
                       extension(),
                       {{EnvironmentOption::FindWholeWord, "Match &whole word only"},
                        {EnvironmentOption::FindMatchCase, "Match &case"},
                        {EnvironmentOption::FindRegularExpression, "Re&gular expression"}});
    // The box exists for every selection but starts ticked only for one over several lines.
    // Without a selection it stays null, which isInSelection reads as not ticked.
    if (replaceMode && model && model->hasSelection()) {
        m_inSelection = new QCheckBox(QStringLiteral("Replace in &selection"), mainFrame());
        m_inSelection->setChecked(selectionOverLines);
        layout->addWidget(m_inSelection);
        connect(m_inSelection, &QCheckBox::toggled, this, &CodeEditFindDialog::updateButtons);
    }

    auto *row = new QHBoxLayout(buttonFrame());
    row->setContentsMargins(11, 11, 11, 11);
    row->setSpacing(8);
    if (replaceMode) {
        m_replaceAll = makeFindButton(buttonFrame(), "Replace &All", "find-dialog-replace-all");
        row->addWidget(m_replaceAll);
    } else {
        m_markAll = makeFindButton(buttonFrame(), "&Mark All", "Mark All");
        row->addWidget(m_markAll);
    }
    row->addStretch();
    m_prev = makeFindButton(buttonFrame(), "< &Prev", "find-dialog-prev");
    m_next = makeFindButton(buttonFrame(), "&Next >", "find-dialog-find");
    row->addWidget(m_prev);
    row->addWidget(m_next);
    m_next->setDefault(true);
    if (replaceMode) {
        m_replace = makeFindButton(buttonFrame(), "&Replace", "find-dialog-replace");
        row->addWidget(m_replace);
        connect(m_replaceAll, &QPushButton::clicked, this, &CodeEditFindDialog::replaceAllClicked);
        connect(m_replace, &QPushButton::clicked, this, &CodeEditFindDialog::replaceClicked);
    } else {
        connect(m_markAll, &QPushButton::clicked, this, &CodeEditFindDialog::markAllClicked);
        connect(m_markAll, &QPushButton::clicked, this, &CodeEditFindDialog::appendHistory);
    }
    connect(m_next, &QPushButton::clicked, this, &CodeEditFindDialog::findNextClicked);
    connect(m_prev, &QPushButton::clicked, this, &CodeEditFindDialog::findPrevClicked);
    connect(m_findCombo,
            &FindComboBox::textChanged,
            this,
            &CodeEditFindDialog::searchStringChanged);

    // The connection above reports only later changes, so the buttons get their first state from
    // this call.
    searchStringChanged(m_findCombo->currentText());
    // Without an editor the call above returns early, and this one alone gives the options heading
    // its text.
    updateTitle();
    // Offers the editor's current word as the search text. Over a selection of several lines, or
    // when there is no word, the combo box keeps the text it has.
    if (!selectionOverLines && model) {
        const QString word = model->getCurrentWord();
        if (!word.isEmpty())
            m_findCombo->setCurrentText(word);
    }
    setFocusProxy(m_findCombo);
    m_findCombo->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, typing replaces the suggestion.
    if (AmbrelLineEdit *field = m_findCombo->comboBox()->lineEdit)
        field->selectAll();
}

CodeEditFindDialog::~CodeEditFindDialog() = default;

bool CodeEditFindDialog::isInSelection() const
{
    return m_inSelection && m_inSelection->isChecked();
}

// Hides QWidget::update: a call through this class rechecks the buttons and does not itself
// schedule a repaint.
void CodeEditFindDialog::update()
{
    searchStringChanged(m_findCombo->currentText());
}

void CodeEditFindDialog::modeChanged()
{
    searchStringChanged(m_findCombo->currentText());
}

// The argument is ignored, because updateButtons reads the combo box itself; callers only signal
// that something changed.
void CodeEditFindDialog::searchStringChanged(const QString &text)
{
    Q_UNUSED(text)
    if (!m_editor)
        return;
    if (isInSelection() && m_replaceAll)
        m_replaceAll->setDefault(true);
    updateButtons();
}

void CodeEditFindDialog::updateButtons()
{
    // m_editor turns null when the editor is destroyed; the buttons then keep their last state.
    if (!m_editor)
        return;
    const bool hasText = !m_findCombo->currentText().isEmpty();
    const bool inSelection = isInSelection();
    const bool editable = !m_editor->isReadOnly();
    // Within a selection only Replace All is offered. For the text "foo" in a read-only editor
    // with the box unticked, Next and Prev are enabled while Replace and Replace All are not.
    m_next->setEnabled(hasText && !inSelection);
    m_prev->setEnabled(hasText && !inSelection);
    if (m_replace)
        m_replace->setEnabled(hasText && !inSelection && editable);
    if (m_replaceAll) {
        m_replaceAll->setEnabled(hasText && editable);
        // Next is disabled while the box is ticked, so Enter would do nothing if it stayed the
        // default. Making one button the default takes that role from the other.
        if (inSelection)
            m_replaceAll->setDefault(true);
        else
            m_next->setDefault(true);
    }
    // Marking asks for no writable editor, unlike the replace buttons.
    if (m_markAll)
        m_markAll->setEnabled(hasText);
    // The heading may mention the selection, so it has to follow the check box too.
    updateTitle();
}

void CodeEditFindDialog::findNextClicked()
{
    appendHistory();
    searchStringChanged(m_findCombo->currentText());
    emit findNext();
}

void CodeEditFindDialog::findPrevClicked()
{
    appendHistory();
    searchStringChanged(m_findCombo->currentText());
    emit findPrev();
}

void CodeEditFindDialog::replaceClicked()
{
    appendHistory();
    searchStringChanged(m_findCombo->currentText());
    emit replace();
}

void CodeEditFindDialog::replaceAllClicked()
{
    appendHistory();
    searchStringChanged(m_findCombo->currentText());
    emit replaceAll();
}

void CodeEditFindDialog::markAllClicked()
{
    // The text goes into the history first, so that the editor's mark-all reads it there.
    appendHistory();
    searchStringChanged(m_findCombo->currentText());
    emit markAll();
}

// Records the replacement as well when there is one; a find dialog has no such box.
void CodeEditFindDialog::appendHistory()
{
    addToHistory(m_findCombo);
    if (m_replaceCombo)
        addToHistory(m_replaceCombo);
}

void CodeEditFindDialog::toggleExtension()
{
    AmbrelDialog::toggleExtension();
    // Comes after the base call because the title depends on the panel's new state.
    updateTitle();
}

void CodeEditFindDialog::updateTitle()
{
    DisclosurePanel *panel = extension();
    QString title = QStringLiteral("Fin&d options:");
    // Only a concealed heading sums up the options. A summary S with the box ticked gives "Fin&d
    // options: S, in selection", where the ampersand marks the shortcut letter. Without
    // environment settings, default-constructed parameters are summed up.
    if (panel->heading->isConcealed()) {
        FindParameters parameters;
        if (environmentSettings)
            environmentSettings->findOptions(parameters);
        title += QLatin1Char(' ') + findOptionsSummary(parameters);
        if (isInSelection())
            title += QStringLiteral(", in selection");
    }
    panel->heading->setText(title);
}

QDialog *CodeEditFindDialogs::createFindDialog(CodeEdit *editor, bool replace, QWidget *parent)
{
    // Each call makes a new dialog; the parent deletes it, or the caller does if there is no
    // parent.
    return new CodeEditFindDialog(editor, replace, parent, "find-dialog");
}

bool CodeEditFindDialogs::replaceInSelection(QDialog *dialog) const
{
    // A null dialog or one of another class fails the cast and answers false.
    const auto *findDialog = qobject_cast<CodeEditFindDialog *>(dialog);
    return findDialog && findDialog->isInSelection();
}

QWidget *CodeEditFindDialogs::createMethodChooser(CodeEdit *editor, bool includes, QWidget *parent)
{
    // Callers must expect null here.
    if (!editor)
        return nullptr;
    // The dialog's flag is the reverse of this one: includes == true passes methods == false, and
    // the entry list has to match that choice.
    auto *chooser = new CodeEditFindMethodDialog(!includes,
                                                 editor,
                                                 includes ? editor->includeList()
                                                          : editor->functionList(),
                                                 parent,
                                                 includes ? "include-chooser" : "method-chooser");
    // The constructor lists nothing, so the chooser is filled here before it is handed out.
    chooser->refresh();
    return chooser;
}

QWidget *CodeEditFindDialogs::createProjectChooser(QWidget *parent)
{
    return new ProjectChooser(parent);
}
