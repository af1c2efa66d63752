/*
 * Lets the user pick a template name from a list that narrows as text is typed.
 * TemplateNameMatcher turns the search text into match entries, and TemplateChoiceList shows them
 * and accepts the dialog when one is picked. No choice is stored: selectedTemplate() reads the
 * list's current row, so it must be called while the dialog still exists.
 */
#include "explorer/projecttemplatechooserdialog.h"

#include "compat/q3listboxitem.h"
#include "foundation/matchiterator.h"
#include "search/choicenarrowingwidget.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/matchlistboxitem.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

// The template names that hold the typed text, in any case.
class TemplateNameMatcher : public MatchIterator
{
public:
    explicit TemplateNameMatcher(QStringList names)
        : m_names(std::move(names))
    {}

    // Keeps the order of the given names and marks where the filter was found: "SOL" in "Console"
    // gives start 3 and length 3.
    QList<MatchData> match(const QString &filter) override
    {
        QList<MatchData> result;
        for (int i = 0; i < m_names.size(); ++i) {
            const QString &name = m_names.at(i);
            if (name.isEmpty())
                continue;
            const int position = name.indexOf(filter, 0, Qt::CaseInsensitive);
            if (position < 0)
                continue;
            MatchData entry;
            // An empty filter is found at 0 in every name; -1 says there is nothing to mark.
            entry.matchStart = filter.isEmpty() ? -1 : position;
            entry.matchLength = filter.size();
            entry.text = name;
            entry.key = name;
            // The index in the full list, not in the result. For "Console", an empty name and
            // "Library", an empty filter gives the numbers 0 and 2.
            entry.number = i;
            entry.rank = i;
            result.append(entry);
        }
        return result;
    }

private:
    QStringList m_names;
};

// The chooser in the dialog: picking an entry (a double click, Return in the list) accepts.
class TemplateChoiceList : public ChoiceNarrowingWidget
{
public:
    TemplateChoiceList(const QStringList &names, QDialog *dialog, QWidget *parent)
        : ChoiceNarrowingWidget(new TemplateNameMatcher(names), parent, "template-chooser")
        , m_dialog(dialog)
    {}

    void itemClicked(Q3ListBoxItem *item) override
    {
        // The item only proves that an entry was picked; which one is read later from the list's
        // current row.
        if (item)
            m_dialog->accept();
    }

private:
    QDialog *m_dialog;
};

} // namespace

ProjectTemplateChooserDialog::ProjectTemplateChooserDialog(QWidget *parent,
                                                           ProjectTemplates *templates,
                                                           const QString &projectName,
                                                           const QString &initialSearch,
                                                           const QStringList &templateNames,
                                                           const QString &heading)
    : AmbrelDialog(parent,
                   "ProjectTemplateChooserDialog",
                   true,
                   "Project Template Chooser Dialog",
                   QSize(600, 400))
{
    Q_UNUSED(templates)
    setCaption(QStringLiteral("Project Template Chooser"));
    setMinimumSize(600, 400);
    // Only a null heading brings the standard question. An empty but non-null string is used as it
    // is.
    createHeader(heading.isNull()
                         ? QStringLiteral("Select a template for the project '%1'").arg(projectName)
                         : heading);
    auto *layout = new QVBoxLayout(mainFrame());
    m_chooser = new TemplateChoiceList(templateNames, this, mainFrame());
    m_chooser->searchField()->description = QStringLiteral("Search Project Templates");
    layout->addWidget(m_chooser, 1);
    m_useForAll
            = new QCheckBox(QStringLiteral("&Use template for all projects in the solution"), this);
    m_useForAll->setChecked(true);
    layout->addWidget(m_useForAll);
    createButtons(Ok | Default | Accepts | NoResult, Cancel | Escape | Rejects | NoResult);
    // Return in the search field accepts the dialog as well, with whatever row is current at that
    // moment.
    connect(m_chooser->searchField(), &QLineEdit::returnPressed, this, &QDialog::accept);
    // Setting the search text narrows the list; with no text to set, the list is filled by an
    // explicit refresh.
    if (!initialSearch.isEmpty())
        m_chooser->searchField()->setText(initialSearch);
    else
        m_chooser->refreshMatches(false);
    // The list has the focus from the start, so the arrow keys and Return work without a click.
    m_chooser->listBox()->setFocus();
}

ProjectTemplateChooserDialog::~ProjectTemplateChooserDialog() = default;

QString ProjectTemplateChooserDialog::selectedTemplate() const
{
    AmbrelListBox *list = m_chooser->listBox();
    // The index is negative when the list has no current row, for instance when no name matches.
    // The result is then empty, even if the dialog was accepted.
    const int current = list->currentItem();
    auto *row = current >= 0 ? dynamic_cast<MatchListBoxItem *>(list->item(current)) : nullptr;
    return row ? row->match().text : QString();
}
