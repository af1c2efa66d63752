#include "widgets/targetselectionwidget.h"

#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/listboxtitle.h"
#include "widgets/searchbox.h"

#include <QMap>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A choice row shows its value after a blank, so that it sits in from the titles.
class ChoiceItem : public Q3ListBoxText
{
public:
    ChoiceItem(Q3ListBox *listBox, const QString &value)
        : Q3ListBoxText(listBox, QLatin1Char(' ') + value)
    {}
};

} // namespace

TargetSelectionWidget::TargetSelectionWidget(int displayFlags,
                                             const QStringList &choices,
                                             const QStringList &groups,
                                             QWidget *parent,
                                             const char *name)
    : QWidget(parent)
    , m_displayFlags(displayFlags)
    , m_choices(choices)
    , m_groups(groups)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_searchBox = new SearchBox(this, "target-selection", SearchBox::ClearButton);
    m_listBox = new AmbrelListBox(this);
    m_listBox->setFocusPolicy(Qt::NoFocus);
    m_searchBox->keyTarget = m_listBox;
    layout->addWidget(m_searchBox);
    layout->addWidget(m_listBox, 100);
    setFocusProxy(m_searchBox);

    connect(m_searchBox->lineEdit, &QLineEdit::textChanged, this, [this] { searchTextChanged(); });
    connect(m_listBox, QOverload<int>::of(&Q3ListBox::selected), this, [this](int index) {
        rowSelected(index);
    });
}

void TargetSelectionWidget::setMaximumVisibleRows(int rows)
{
    m_maximumVisibleRows = qMax(1, rows);
    updateGeometry();
}

bool TargetSelectionWidget::isChoiceRow(int index) const
{
    return dynamic_cast<ChoiceItem *>(m_listBox->item(index)) != nullptr;
}

QSize TargetSelectionWidget::sizeHint() const
{
    const int rows = qMax(1, qMin(int(m_listBox->count()), m_maximumVisibleRows));
    const int rowHeight = m_listBox->fontMetrics().lineSpacing() + 2;
    return QSize(QWidget::sizeHint().width(),
                 m_searchBox->sizeHint().height() + 2 + rows * rowHeight
                         + 2 * m_listBox->frameWidth());
}

void TargetSelectionWidget::refreshMatches(const QString &text)
{
    const QString filter = m_searchBox->lineEdit->text().simplified().toLower();
    QMap<QString, QStringList> byGroup;
    for (int i = 0; i < m_choices.size(); ++i) {
        const QString &value = m_choices.at(i);
        if (filter.isEmpty() || value.toLower().contains(filter))
            byGroup[m_groups.value(i)] << value;
    }

    m_listBox->blockSignals(true);
    m_listBox->clear();
    for (auto group = byGroup.begin(); group != byGroup.end(); ++group) {
        if (!group.key().isEmpty())
            new ListBoxTitle(m_listBox, group.key());
        QStringList values = group.value();
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        for (const QString &value : values)
            new ChoiceItem(m_listBox, value);
    }

    int current = -1;
    if (!text.isEmpty()) {
        for (int row = 0; row < int(m_listBox->count()) && current < 0; ++row) {
            if (m_listBox->text(row).contains(text))
                current = row;
        }
    }
    if (current < 0 && m_listBox->count() > 0)
        current = isChoiceRow(0) || m_listBox->count() < 2 ? 0 : 1;
    m_searchBox->lineEdit->setStatus(m_listBox->count() == 0 ? tr("No match") : QString());
    m_listBox->blockSignals(false);
    if (current >= 0) {
        m_listBox->setCurrentItem(current);
        m_listBox->ensureCurrentVisible();
    }
    updateGeometry();
}

void TargetSelectionWidget::searchTextChanged()
{
    const int current = m_listBox->currentItem();
    refreshMatches(isChoiceRow(current) ? m_listBox->text(current) : QString());
}

void TargetSelectionWidget::rowSelected(int index)
{
    if (isChoiceRow(index))
        emit selected(m_listBox->text(index).simplified());
}
