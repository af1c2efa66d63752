/*
 * Offers a list of products as radio buttons and remembers the one picked in the settings,
 * separately for each slot number. A click only records the entry of its button; the settings are
 * written when OK is pressed, and Cancel leaves them as they were. The dialog ends with 1 for OK
 * and 0 for Cancel.
 */
#include "widgets/ambrelchooserdialog.h"

#include "foundation/productinfo.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

AmbrelChooserDialog::AmbrelChooserDialog(const QList<AmbrelChooserEntry> &entries,
                                         int slotNumber,
                                         QWidget *parent)
    : QDialog(parent)
    , m_entries(entries)
    , m_slotNumber(slotNumber)
{
    auto *layout = new QVBoxLayout(this);
    // The entries are not changed after this point, so the buttons may point into the list.
    for (const AmbrelChooserEntry &entry : qAsConst(m_entries)) {
        auto *button = new AmbrelChooserRadioButton(
                entry.product + QLatin1Char(' ') + entry.version, &entry, this);
        connect(button, &QRadioButton::clicked, this, &AmbrelChooserDialog::buttonClicked);
        layout->addWidget(button);
        m_buttons.append(button);
    }
    auto *box = new QDialogButtonBox(this);
    m_ok = box->addButton(QDialogButtonBox::Ok);
    m_cancel = box->addButton(QDialogButtonBox::Cancel);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &AmbrelChooserDialog::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &AmbrelChooserDialog::onCancel);
    layout->addWidget(box);
}

AmbrelChooserDialog::~AmbrelChooserDialog() = default;

// Slot 2 and the item "Product" give a key ending in "2/Product". Changing the format would orphan
// the selections already stored.
QString AmbrelChooserDialog::settingsKey(int slotNumber, const QString &item)
{
    return QString::fromUtf8(vendorName()) + QLatin1String("/Pelvane Launcher/Last Selected/")
           + QString::number(slotNumber) + QLatin1Char('/') + item;
}

void AmbrelChooserDialog::buttonClicked()
{
    // sender() is set only during a signal, so a direct call changes nothing.
    if (auto *button = qobject_cast<AmbrelChooserRadioButton *>(sender()))
        m_selection = button->entry();
}

void AmbrelChooserDialog::onOk()
{
    // With a null selection the slot's stored pair stays untouched, and the dialog still ends with
    // 1.
    if (m_selection) {
        QSettings settings;
        settings.setValue(settingsKey(m_slotNumber, QStringLiteral("Product")),
                          m_selection->product);
        settings.setValue(settingsKey(m_slotNumber, QStringLiteral("Version")),
                          m_selection->version);
    }
    done(1);
}

void AmbrelChooserDialog::onCancel()
{
    done(0);
}
