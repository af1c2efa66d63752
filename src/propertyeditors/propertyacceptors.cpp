/*
 * Provides input widgets that copy a property value in when they are built and write it back only
 * in acceptValue(), and lays them out as an option sheet. populatePropertySheet() picks a widget
 * by the type of each property and makes it a child of the sheet, which thereby owns it. Until
 * acceptValue() is called, edits live in the widget alone, so the values must stay alive as long
 * as the widgets do.
 */
#include "propertyeditors/propertyacceptors.h"

#include "compat/q3vbox.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/titlelabel.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QToolButton>

#include <limits>

PropertyAcceptorInterface::~PropertyAcceptorInterface() = default;

BooleanCheckBoxPropertyAcceptor::BooleanCheckBoxPropertyAcceptor(QWidget *parent)
    : QCheckBox(parent)
{}

void BooleanCheckBoxPropertyAcceptor::acceptValue()
{
    if (propertyValue)
        propertyValue->setBool(isChecked());
}

// The value and its property class are read at once, so neither may be null here.
IntegerSpinBoxPropertyAcceptor::IntegerSpinBoxPropertyAcceptor(QWidget *parent,
                                                               PropertyValue *value)
    : QSpinBox(parent)
{
    propertyValue = value;
    const PropertyClass *c = value->propertyClass();
    // A class without limits (both 0) allows every number, as the integer editor does; a
    // range of 0 to 0 would show 0 and store it over the user's value.
    if (c->minimum() == 0 && c->maximum() == 0)
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        setRange(c->minimum(), c->maximum());
    setSingleStep(1);
    // QSpinBox shows this text in place of the number while the value is at the minimum; value()
    // still returns the minimum.
    if (!c->specialValueText().isEmpty())
        setSpecialValueText(c->specialValueText());
    // The space parts the number from the unit: a suffix of "ms" makes 10 appear as "10 ms".
    if (!c->suffix().isEmpty())
        setSuffix(QLatin1Char(' ') + c->suffix());
    // Has to follow setRange(), because a spin box clamps what it is given: with its default range
    // of 0 to 99, a stored 250 would turn into 99 and be written back as such.
    setValue(value->toInt());
    setWhatsThis(c->description());
}

void IntegerSpinBoxPropertyAcceptor::acceptValue()
{
    if (propertyValue)
        propertyValue->setValue(value());
}

StringComboBoxPropertyAcceptor::StringComboBoxPropertyAcceptor(QWidget *parent,
                                                               PropertyValue *value)
    : AmbrelComboBox(parent, "string-combo-property-acceptor:flat")
{
    propertyValue = value;
    const PropertyClass *c = value->propertyClass();
    const QStringList items = c->enumerations();
    insertStringList(items);
    const QString text = value->value();
    // There is no break, so if the text occurs twice among the entries, the last one is selected.
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i) == text)
            setCurrentItem(i);
    }
    setWhatsThis(c->description());
}

void StringComboBoxPropertyAcceptor::acceptValue()
{
    // An empty box has no current text, and storing it would wipe the value.
    if (propertyValue && count() > 0)
        propertyValue->setValue(currentText());
}

StringLineEditPropertyAcceptor::StringLineEditPropertyAcceptor(QWidget *parent,
                                                               PropertyValue *value)
    : AmbrelLineEdit(parent, "acceptor:flat")
{
    propertyValue = value;
    setText(value->value());
    setWhatsThis(value->propertyClass()->description());
}

void StringLineEditPropertyAcceptor::acceptValue()
{
    if (propertyValue)
        propertyValue->setValue(text());
}

QSize StringLineEditPropertyAcceptor::sizeHint() const
{
    QSize hint = AmbrelLineEdit::sizeHint();
    // The preferred width only ever widens the hint: with 400 against a natural width of 150 the
    // field asks for 400, and with 0 it keeps 150.
    hint.setWidth(qMax(hint.width(), preferredWidth));
    return hint;
}

PathEditPropertyAcceptor::PathEditPropertyAcceptor(QWidget *parent,
                                                   PropertyValue *value,
                                                   bool directory,
                                                   const QString &filter,
                                                   const QString &caption)
    : QWidget(parent)
    , directory(directory)
    , filter(filter)
    , caption(caption)
{
    propertyValue = value;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    lineEdit = new AmbrelLineEdit(this, "path-acceptor:flat");
    browseButton = new QToolButton(this);
    browseButton->setText(QStringLiteral("..."));
    browseButton->setToolTip(QStringLiteral("Browse"));
    openButton = new QToolButton(this);
    openButton->setText(QStringLiteral("Open"));
    // The large stretch gives all spare width to the field, while the buttons keep their own size.
    layout->addWidget(lineEdit, 100);
    layout->addWidget(browseButton);
    layout->addWidget(openButton);
    // Unlike the other acceptors with a value parameter, this one can be built without a value; it
    // then starts empty and acceptValue() does nothing.
    if (value) {
        lineEdit->setText(value->value());
        setWhatsThis(value->propertyClass()->description());
    }
    connect(browseButton, &QToolButton::clicked, this, &PathEditPropertyAcceptor::browse);
    connect(openButton, &QToolButton::clicked, this, &PathEditPropertyAcceptor::open);
}

void PathEditPropertyAcceptor::acceptValue()
{
    if (propertyValue)
        propertyValue->setValue(lineEdit->text());
}

QString PathEditPropertyAcceptor::path() const
{
    return lineEdit->text();
}

// QWidget::setEnabled() is not virtual, so this version runs only when called through this class;
// a call through a QWidget pointer switches the container instead.
void PathEditPropertyAcceptor::setEnabled(bool enabled)
{
    lineEdit->setEnabled(enabled);
    browseButton->setEnabled(enabled);
    openButton->setEnabled(enabled);
}

void PathEditPropertyAcceptor::browse()
{
    // The dialog starts from the text now in the field. It returns an empty string when cancelled,
    // in which case the field keeps its text; a chosen path reaches the value only through
    // acceptValue().
    const QString chosen
            = directory ? QFileDialog::getExistingDirectory(
                      this, caption, lineEdit->text(), QFileDialog::ShowDirsOnly)
                        : QFileDialog::getOpenFileName(this, caption, lineEdit->text(), filter);
    if (!chosen.isEmpty())
        lineEdit->setText(chosen);
}

void PathEditPropertyAcceptor::open()
{
    // Opens what the field shows now, even if it has not been stored in the value yet.
    if (!lineEdit->text().isEmpty())
        Service<MainWindowInterface>::get().openFile(Path(lineEdit->text()), 0);
}

namespace {

// Reads the property class without a test, so callers check for null first, as both loops below
// do.
bool onPage(const PropertyValue *value, const QString &page)
{
    return page.isEmpty() || value->propertyClass()->page() == page;
}

} // namespace

// Works in two passes: the first collects the groups, the second goes through all values once per
// group. It installs a new layout, so it is meant for a sheet that has none yet; with null values
// the sheet stays empty.
void populatePropertySheet(QWidget *sheet, PropertyValueList *values, const QString &page)
{
    auto *grid = new QGridLayout(sheet);
    grid->setColumnStretch(0, 0);
    // Column 0 indents the rows by 25 pixels under their title, which spans columns 0 and 1.
    // Labels go in column 1 and widgets in column 2, which takes the spare width.
    grid->setColumnMinimumWidth(0, 25);
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(2, 100);
    grid->setSpacing(5);
    grid->setContentsMargins(10, 10, 10, 10);
    if (!values)
        return;

    // Values of one group need not be adjacent: the groups A, B, A give the list A, B, and both A
    // values end up under one title.
    QStringList groups;
    for (uint i = 0; i < values->count(); ++i) {
        PropertyValue *value = values->at(i);
        if (!value || !value->propertyClass() || !onPage(value, page))
            continue;
        if (!groups.contains(value->propertyClass()->group()))
            groups.append(value->propertyClass()->group());
    }

    int row = 0;
    for (const QString &group : groups) {
        // Title rows after the first are at least 50 high and the title sits at the bottom, which
        // leaves a gap above each later group. If the first group has two rows, they take rows 1
        // and 2 and the next title lands in row 3.
        if (row > 0)
            grid->setRowMinimumHeight(row, 50);
        auto *title = new TitleLabel(group, sheet, 1.3);
        title->textColor = QColor(0, 128, 0);
        grid->addWidget(title, row, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
        ++row;
        for (uint i = 0; i < values->count(); ++i) {
            PropertyValue *value = values->at(i);
            if (!value || !value->propertyClass() || !onPage(value, page))
                continue;
            const PropertyClass *c = value->propertyClass();
            if (c->group() != group)
                continue;
            QWidget *widget = nullptr;
            Qt::Alignment labelAlignment = Qt::AlignRight;
            switch (c->type()) {
            case PropertyClass::Boolean: {
                // This constructor takes no value, so the value, the state and the help text are
                // set here.
                auto *box = new BooleanCheckBoxPropertyAcceptor(sheet);
                box->propertyValue = value;
                box->setChecked(value->toBool());
                box->setWhatsThis(c->description());
                widget = box;
                break;
            }
            case PropertyClass::Integer:
            case PropertyClass::HexInteger:
            case PropertyClass::RangedInteger:
                widget = new IntegerSpinBoxPropertyAcceptor(sheet, value);
                break;
            case PropertyClass::String:
            case PropertyClass::Location:
            case PropertyClass::LocationAlt:
            case PropertyClass::StringList:
            case PropertyClass::LocationSecondMode:
            case PropertyClass::CustomEditor: {
                // 400 pixels wide where the page has room, narrower on a narrow page rather
                // than making the sheet wider than its page.
                auto *line = new StringLineEditPropertyAcceptor(sheet, value);
                line->preferredWidth = 400;
                line->setMinimumWidth(200);
                widget = line;
                break;
            }
            case PropertyClass::Enumeration:
                if (!c->enumerations().isEmpty()) {
                    widget = new StringComboBoxPropertyAcceptor(sheet, value);
                } else {
                    // Without entries there is nothing to choose; an empty box keeps the label's
                    // row, and as it is no acceptor, nothing is written back.
                    widget = new Q3VBox(sheet);
                    labelAlignment = Qt::AlignRight | Qt::AlignTop;
                }
                break;
            default:
                break;
            }
            // Types without a case above get neither a label nor a row, and the row counter stays
            // where it is.
            if (!widget)
                continue;
            auto *label = new QLabel(c->shortText() + QStringLiteral(":  "), sheet);
            grid->addWidget(label, row, 1, labelAlignment);
            grid->addWidget(widget, row, 2, Qt::AlignLeft);
            ++row;
        }
    }
    // The rows stay together at the top of a taller page.
    grid->setRowStretch(row, 1);
}
