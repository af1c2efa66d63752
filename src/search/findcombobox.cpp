/*
 * Joins an editable history field and an insert button, and passes the field's edits on as
 * textChanged. A click runs the insert menu, whose item ids are positions in m_insertItems; the
 * chosen one goes to shortcutSelected, which edits the field and gives it the focus back. The
 * regular-expression option decides only whether the button shows, through regexpPropertyChanged.
 */
#include "search/findcombobox.h"

#include "properties/environmentsettings.h"
#include "propertyeditors/propertyhistorycombobox.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrelpopupmenu.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QToolButton>

FindComboBox::FindComboBox(EnvironmentPropertyValue *history,
                           EnvironmentPropertyValue *regularExpression,
                           QWidget *parent,
                           bool keepEmpty,
                           const char *name)
    : QWidget(parent)
    , m_history(history)
    , m_regularExpression(regularExpression)
    , m_keepEmpty(keepEmpty)
{
    const QString objectName = name ? QString::fromUtf8(name) : QString();
    setObjectName(objectName);
    // After this block m_history is set whatever was passed in, so history() never gives null.
    if (!m_history) {
        m_ownHistory = std::make_unique<EnvironmentPropertyValue>(nullptr, 0, nullptr);
        m_history = m_ownHistory.get();
    }

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_comboBox = new PropertyHistoryComboBox(m_history, this, keepEmpty, name);
    if (!m_comboBox->completer())
        m_comboBox->setCompleter(new QCompleter(m_comboBox->model(), m_comboBox));
    // Qt's own completer ignores case; compared exactly, a typed "foo" is not completed to an
    // entry "Foo".
    m_comboBox->completer()->setCaseSensitivity(Qt::CaseSensitive);
    m_layout->addWidget(m_comboBox, 100);

    m_insertButton = new QToolButton(this);
    m_insertButton->setObjectName(QStringLiteral("find-insert-button"));
    m_insertButton->setArrowType(Qt::RightArrow);
    m_insertButton->setFixedWidth(18);
    m_insertButton->setAutoRepeat(false);
    m_insertButton->setAutoRaise(objectName.endsWith(QLatin1String(":flat")));
    // A click leaves the keyboard focus in the field.
    m_insertButton->setFocusPolicy(Qt::NoFocus);
    m_layout->addWidget(m_insertButton);

    // Lets a label's buddy link or a setFocus() on the whole widget reach the field.
    setFocusProxy(m_comboBox);

    connect(m_comboBox, &QComboBox::editTextChanged, this, &FindComboBox::textChanged);
    connect(m_insertButton, &QToolButton::clicked, this, &FindComboBox::buttonClicked);
    if (m_regularExpression)
        connect(m_regularExpression,
                &EnvironmentPropertyValue::changed,
                this,
                &FindComboBox::regexpPropertyChanged);
    // The signal tells only of later changes, so the starting state is set by hand.
    regexpPropertyChanged();
}

FindComboBox::~FindComboBox() = default;

QString FindComboBox::currentText() const
{
    return m_comboBox->currentText();
}

void FindComboBox::setCurrentText(const QString &text)
{
    m_comboBox->setEditText(text);
}

void FindComboBox::addInsertItem(const QString &label, const QString &text, int cursorAdjustment)
{
    m_insertItems.append({label, text, cursorAdjustment});
}

void FindComboBox::setDescription(const QString &text)
{
    AmbrelLineEdit *field = m_comboBox->lineEdit;
    if (!field || field->description == text)
        return;
    field->description = text;
    field->update();
}

void FindComboBox::buttonClicked()
{
    AmbrelPopupMenu menu(this, "find-insert-menu");
    for (int i = 0; i < m_insertItems.size(); ++i) {
        if (m_insertItems.at(i).label.isEmpty())
            menu.insertSeparator();
        else
            menu.insertItem(m_insertItems.at(i).label, i);
    }
    // Separators use up an index too: with an item, a separator and an item the ids are 0 and 2. A
    // negative result inserts nothing.
    const int chosen
            = menu.exec(m_insertButton->mapToGlobal(QPoint(m_insertButton->width() + 1, 1)));
    if (chosen >= 0)
        shortcutSelected(chosen);
}

void FindComboBox::shortcutSelected(int index)
{
    AmbrelLineEdit *field = m_comboBox->lineEdit;
    if (!field || index < 0 || index >= m_insertItems.size())
        return;
    const InsertItem &item = m_insertItems.at(index);
    field->insert(item.text);
    // insert() leaves the cursor after the new text: with "[]" put in at position 4 it stands at
    // 6, and an adjustment of -1 moves it to 5, between the brackets.
    field->setCursorPosition(field->cursorPosition() + item.cursorAdjustment);
    field->setFocus(Qt::OtherFocusReason);
}

void FindComboBox::regexpPropertyChanged()
{
    m_insertButton->setVisible(m_regularExpression && m_regularExpression->toBool());
}
