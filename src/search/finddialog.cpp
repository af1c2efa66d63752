/*
 * Runs one search for each press of a button and reports a failure in a popup. Both buttons end in
 * find(), which builds an expression from the field's text and the editor's find options and gives
 * it to the target. The check boxes are bound to those same environment options, so the dialog
 * holds no copy of them. The options panel's title is built separately, and sums the options up
 * while the panel is closed.
 */
#include "search/finddialog.h"

#include "compat/q3boxlayout.h"
#include "foundation/findexpressions.h"
#include "foundation/findinterface.h"
#include "foundation/findparameters.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "propertyeditors/propertycheckbox.h"
#include "search/findstringcombobox.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/messagetext.h"
#include "widgets/titlelabel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The editor's find options as bits of a find request (no history texts).
int editorFindFlags()
{
    FindParameters parameters;
    // Without an environment the flags stay as a new FindParameters has them.
    if (environmentSettings)
        environmentSettings->findOptions(parameters);
    return parameters.flags;
}

} // namespace

void addFindOptionPanel(QBoxLayout *layout,
                        DisclosurePanel *panel,
                        std::initializer_list<FindOptionBox> boxes)
{
    panel->contentLayout->setSpacing(0);
    panel->contentLayout->setMargin(2);
    panel->heading->headingLabel()->setIndent(0);
    layout->addWidget(panel);
    if (!environmentSettings)
        return;
    for (const FindOptionBox &box : boxes) {
        // An option the settings do not know gets no box; the others keep their order.
        if (EnvironmentPropertyValue *value = environmentSettings->option(box.option))
            panel->contentLayout->addWidget(new PropertyCheckBox(
                    value, QString::fromLatin1(box.text), panel->contentFrame));
    }
}

FindDialog::FindDialog(FindInterface *target, QWidget *parent, const char *name)
    : AmbrelDialog(parent, name)
    , m_target(target)
{
    setCaption(QStringLiteral("Find"));
    setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(10, 10, 10, 10);
    auto *label = new QLabel(QStringLiteral("Fi&nd what:"), mainFrame());
    layout->addWidget(label);
    m_comboBox = new FindStringComboBox(mainFrame(), "find-string:flat");
    m_comboBox->setFixedWidth(360);
    label->setBuddy(m_comboBox);
    layout->addWidget(m_comboBox);
    layout->addSpacing(10);

    addFindOptionPanel(layout,
                       extension(),
                       {{EnvironmentOption::FindMatchCase, "Match &case"},
                        {EnvironmentOption::FindWholeWord, "Match &whole word only"},
                        {EnvironmentOption::FindRegularExpression, "Regular &expression"}});

    // Button 0 searches back; button 1, the default, searches forward. The connections below and
    // findStringChanged() rely on these positions.
    createButtons(NoResult | Prev, NoResult | Default | Next);
    connect(button(0), &QPushButton::clicked, this, &FindDialog::findPrev);
    connect(button(1), &QPushButton::clicked, this, &FindDialog::findNext);

    connect(m_comboBox, &FindComboBox::textChanged, this, &FindDialog::findStringChanged);
    setFocusProxy(m_comboBox);
    m_comboBox->setFocus(Qt::OtherFocusReason);
    // The field may hold a text before the signal is connected, so the buttons are set once by
    // hand. This has to follow createButtons(), as findStringChanged() uses both buttons without a
    // check.
    findStringChanged(m_comboBox->currentText());
    updateTitle();
}

FindDialog::~FindDialog() = default;

void FindDialog::find(bool next)
{
    const QString text = m_comboBox->currentText();
    // Read anew for each search, so a box changed since the last press counts at once.
    const int flags = editorFindFlags();
    const QRegExp expression = findRegExpFromOptions(text,
                                                     flags & FindParameters::RegularExpression,
                                                     flags & FindParameters::MatchCase,
                                                     flags & FindParameters::Greedy);
    if (!expression.isValid()) {
        // A pattern that cannot be read finds nothing; say why rather than that it is absent.
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Information,
                this,
                QString(),
                QStringLiteral("Invalid regular expression"),
                MessageText::compose(
                        QStringLiteral("The regular expression \"%1\" is not valid: %2."),
                        {text, expression.errorString()}),
                Ok);
        return;
    }
    // The second argument is true for a search backwards, hence the negation. Whole words are left
    // to the target, while case, greediness and pattern syntax are already in the expression.
    // Without a target the search counts as not found.
    const bool found
            = m_target && m_target->find(expression, !next, flags & FindParameters::WholeWords);
    if (found) {
        // Only a text that was found enters the history; an invalid or absent one leaves it as it
        // was.
        m_comboBox->history()->addHistoryItem(text, m_comboBox->keepsEmpty());
        return;
    }
    AmbrelMessageBox::popup(
            AmbrelMessageBox::Information,
            this,
            QString(),
            QStringLiteral("String not found"),
            MessageText::compose(QStringLiteral("Cannot find the string \"%1\""), {text}),
            Ok);
}

void FindDialog::findNext()
{
    find(true);
}

void FindDialog::findPrev()
{
    find(false);
}

void FindDialog::findStringChanged(const QString &text)
{
    const bool enabled = !text.isEmpty();
    button(0)->setEnabled(enabled);
    button(1)->setEnabled(enabled);
}

void FindDialog::toggleExtension()
{
    // The base class goes first, so that the title is built from the panel's new state.
    AmbrelDialog::toggleExtension();
    updateTitle();
}

void FindDialog::updateTitle()
{
    DisclosurePanel *panel = extension();
    QString title = QStringLiteral("Fin&d options:");
    // An open panel shows the options in its boxes, so the summary is added only when it is
    // closed. That is also why toggling a box needs no new title here.
    if (panel->heading->isConcealed()) {
        FindParameters parameters;
        parameters.flags = editorFindFlags();
        title += QLatin1Char(' ') + findOptionsSummary(parameters);
    }
    panel->heading->setText(title);
}
