/*
 * Builds a property list with a description label and OK and Cancel below it, and reports the
 * value of the current row. A change of the current row drives both the label and the OK button;
 * the choice is not stored but read from the list when chosenValue() is called. The signals are
 * connected before the list is filled, so that a row made current during filling already counts.
 */
#include "propertyeditors/propertieschooserdialog.h"

#include "compat/q3listview.h"
#include "propertyeditors/environmentpropertyoptionswidget.h"
#include "propertyeditors/propertylistview.h"
#include "propertyeditors/propertylistviewitem.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PropertiesChooserDialog::PropertiesChooserDialog(PropertyValueList *values, QWidget *parent)
    : QDialog(parent)
    , m_view(new PropertyListView(this, "PropertiesChooserList", 0))
    , m_description(new QLabel(this))
{
    setObjectName(QStringLiteral("PropertiesChooserDialog"));
    setWindowTitle(tr("Choose Property"));
    m_description->setObjectName(QStringLiteral("DescriptionLabel"));
    m_description->setTextFormat(Qt::RichText);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for about four lines of text, so that short descriptions do not make the label
    // collapse.
    m_description->setMinimumHeight(4 * fontMetrics().height());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_description);
    layout->addWidget(buttons);

    connect(m_view,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::currentChanged),
            this,
            &PropertiesChooserDialog::propertySelected);
    // A group row or none chooses nothing.
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    // The button is the context object, so the connection ends with it and the captured pointer is
    // not used after its deletion.
    connect(m_view,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::currentChanged),
            ok,
            [ok](Q3ListViewItem *item) {
                ok->setEnabled(PropertyListViewItem::fromItem(item) != nullptr);
            });
    // Must come before populate(): a property row that becomes current there enables the button
    // again, and a later call would undo that.
    ok->setEnabled(false);

    m_view->populate(values, QString(), QString(), true, QString(), false);
    // Sets the first text directly, which also covers a list in which no row became current.
    propertySelected(m_view->currentItem());
}

PropertiesChooserDialog::~PropertiesChooserDialog() = default;

PropertyValue *PropertiesChooserDialog::chosenValue() const
{
    PropertyListViewItem *row = PropertyListViewItem::fromItem(m_view->currentItem());
    return row ? row->propertyValue() : nullptr;
}

void PropertiesChooserDialog::propertySelected(Q3ListViewItem *item)
{
    m_description->setText(propertyChooserDescription(item));
}
