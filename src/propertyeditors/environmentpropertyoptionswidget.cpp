/*
 * Builds one of two views of an options page above a shared description label. In list mode the
 * selection drives the label: propertySelected, the context menu and the reset all work on the
 * list's current row. In sheet mode there is no such row, so the application's focus changes are
 * watched and the focused widget is traced back to its acceptor. Both paths end in describe().
 * Just one of m_listView and m_sheet is set, and the methods test for it.
 */
#include "propertyeditors/environmentpropertyoptionswidget.h"

#include "compat/q3scrollview.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/propertyacceptors.h"
#include "propertyeditors/propertylistview.h"
#include "propertyeditors/propertylistviewitem.h"
#include "widgets/ambrellabel.h"
#include "widgets/ambrelpopupmenu.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QVBoxLayout>

namespace {

void useBaseBackground(QWidget *widget)
{
    // The role names the colour, but a child widget paints it only with auto-fill on; both calls
    // are needed.
    widget->setBackgroundRole(QPalette::Base);
    widget->setAutoFillBackground(true);
}

} // namespace

QSize PropertySheet::sizeHint() const
{
    // The height stays that of the base class, so the scroll view still learns how tall the page
    // is.
    return QSize(minimumSizeHint().width(), Q3Frame::sizeHint().height());
}

EnvironmentPropertyOptionsWidget::EnvironmentPropertyOptionsWidget(QWidget *parent,
                                                                   const char *name,
                                                                   PropertyValueList *values,
                                                                   const QString &page,
                                                                   bool listMode,
                                                                   int spacing)
    : QWidget(parent)
    , m_page(page)
    , m_values(values)
{
    setObjectName(QString::fromLatin1(name));
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(spacing);
    m_layout->setContentsMargins(0, 0, 0, 0);

    if (listMode) {
        m_listView = new PropertyListView(this, name, 2);
        m_listView->setItemMargin(1);
        m_listView->compactGroupRows = false;
        m_listView->populate(values, page, QString(), false, QString(), false);
        m_listView->setResizeMode(Q3ListView::LastColumn);
        // With stretch 100 here and 0 for the label below, extra height goes to the view and the
        // label keeps to what its text needs.
        m_layout->addWidget(m_listView, 100);
    } else {
        auto *scroll = new Q3ScrollView(this);
        useBaseBackground(scroll);
        useBaseBackground(scroll->viewport());
        scroll->setFrameStyle(QFrame::Box | QFrame::Plain);
        scroll->setLineWidth(1);
        m_sheet = new PropertySheet(scroll->viewport());
        useBaseBackground(m_sheet);
        populatePropertySheet(m_sheet, values, page);
        scroll->setResizePolicy(Q3ScrollView::AutoOneFit);
        scroll->addChild(m_sheet, 0, 0);
        m_layout->addWidget(scroll, 100);
    }

    m_descriptionLabel = new AmbrelLabel(QString(), this, "DescriptionLabel");
    useBaseBackground(m_descriptionLabel);
    m_descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for two lines plus 20 pixels: a line spacing of 15 gives a minimum of 50. Longer texts
    // wrap and make the label grow.
    m_descriptionLabel->setMinimumHeight(2 * QFontMetrics(font()).lineSpacing() + 20);
    m_descriptionLabel->setTextFormat(Qt::RichText);
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_descriptionLabel->setLineWidth(1);
    m_descriptionLabel->setMargin(1);
    m_descriptionLabel->setScaledContents(false);
    m_descriptionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_layout->addWidget(m_descriptionLabel, 0);

    if (m_listView) {
        // These string connections are matched by signature at run time, so a changed parameter
        // list in a slot still compiles but no longer connects.
        connect(m_listView,
                SIGNAL(selectionChanged(Q3ListViewItem *)),
                this,
                SLOT(propertySelected(Q3ListViewItem *)));
        connect(m_listView,
                SIGNAL(contextMenuRequested(Q3ListViewItem *, const QPoint &, int)),
                this,
                SLOT(contextMenuRequested(Q3ListViewItem *, const QPoint &, int)));
        // The list was filled before the connection was made, so the label is set once by hand for
        // the row selected at the start.
        propertySelected(m_listView->selectedItem());
    } else {
        // The connection is kept so that the destructor can cut it before the child widgets go; in
        // list mode it stays empty and cutting it does nothing.
        m_focusConnection
                = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
                      sheetFocusChanged(now);
                  });
    }
}

EnvironmentPropertyOptionsWidget::~EnvironmentPropertyOptionsWidget()
{
    // The children go after this part of the object, and the focus moves while they go.
    disconnect(m_focusConnection);
}

void EnvironmentPropertyOptionsWidget::describe(const PropertyClass *propertyClass)
{
    if (!propertyClass) {
        m_descriptionLabel->setText(QStringLiteral("<b>(No Property)</b>"));
        return;
    }
    // Both texts go in unescaped and the label shows rich text, so markup in a description takes
    // effect.
    m_descriptionLabel->setText(QStringLiteral("<b>") + propertyClass->shortText()
                                + QStringLiteral("</b><p>") + propertyClass->longText()
                                + QStringLiteral("</p>"));
}

void EnvironmentPropertyOptionsWidget::sheetFocusChanged(QWidget *now)
{
    // Focus that leaves the application (null) or goes outside the sheet leaves the last
    // description standing.
    if (!now || !m_sheet || !m_sheet->isAncestorOf(now))
        return;
    // The focus may sit on a part inside an acceptor, such as its line edit, so the parents are
    // tried up to the sheet. An acceptor without a value is passed over and the search goes on
    // upwards.
    for (QWidget *widget = now; widget && widget != m_sheet; widget = widget->parentWidget()) {
        auto *acceptor = dynamic_cast<PropertyAcceptorInterface *>(widget);
        if (acceptor && acceptor->propertyValue) {
            describe(acceptor->propertyValue->propertyClass());
            return;
        }
    }
}

void EnvironmentPropertyOptionsWidget::setPropertyFilter(const QString &text)
{
    // Fills the list again with the rows that fit the text; a sheet has no filter, so the call
    // does nothing there.
    if (m_listView)
        m_listView->populate(m_values, m_page, text, false, QString(), false);
}

void EnvironmentPropertyOptionsWidget::propertySelected(Q3ListViewItem *)
{
    // The argument is ignored in favour of the current item, the same source canSetToDefault and
    // setToDefault use, so the text and the reset can't speak of different rows. A row without a
    // value, or no row, gives the "(No Property)" text.
    PropertyListViewItem *row
            = m_listView ? PropertyListViewItem::fromItem(m_listView->currentItem()) : nullptr;
    describe(row && row->propertyValue() ? row->propertyValue()->propertyClass() : nullptr);
    // A longer description takes height from the list: lay the widget out now, so that the
    // row it describes stays in view, for the user and for whoever scrolls to it next.
    if (row && isVisible()) {
        m_layout->activate();
        m_listView->ensureItemVisible(row);
    }
}

bool EnvironmentPropertyOptionsWidget::canSetToDefault() const
{
    PropertyListViewItem *row
            = m_listView ? PropertyListViewItem::fromItem(m_listView->currentItem()) : nullptr;
    if (!row || !row->propertyValue())
        return false;
    const PropertyValue *value = row->propertyValue();
    // The comparison is between texts, so a value already at its default offers no menu.
    return !value->isReadOnly() && value->value() != value->propertyClass()->defaultValue();
}

void EnvironmentPropertyOptionsWidget::contextMenuRequested(Q3ListViewItem *,
                                                            const QPoint &position,
                                                            int)
{
    if (!canSetToDefault())
        return;
    // exec() returns only when the menu has closed, so the menu can live on the stack while its
    // slot runs.
    AmbrelPopupMenu menu(this);
    menu.insertItem(QStringLiteral("Set to default value"), this, SLOT(setToDefault()));
    menu.exec(position);
}

void EnvironmentPropertyOptionsWidget::setToDefault()
{
    PropertyListViewItem *row
            = m_listView ? PropertyListViewItem::fromItem(m_listView->currentItem()) : nullptr;
    // Read-only values are kept out by canSetToDefault, which the menu handler asks first; this
    // slot tests just for a value.
    if (!row || !row->propertyValue())
        return;
    PropertyValue *value = row->propertyValue();
    value->setValue(value->propertyClass()->defaultValue());
    // The row draws the value, so it is repainted to show the default.
    row->repaint();
}

QString propertyChooserDescription(Q3ListViewItem *item)
{
    PropertyListViewItem *row = PropertyListViewItem::fromItem(item);
    if (!row || !row->propertyValue())
        return QStringLiteral("<b>(No Property)</b>");
    const PropertyClass *c = row->propertyValue()->propertyClass();
    return QStringLiteral("<b>") + c->shortText() + QStringLiteral("</b><p>") + c->longText();
}
