/*
 * Shows option pages in a stack with one checkable button per page, and sets up a page that
 * supports it when it is first shown. A page can refuse to be left, which blocks switching,
 * accepting and rejecting alike. The simple dialog fills itself with an "All" page and, where
 * useful, one page per page name found in the property classes. The options dialog adds Cancel and
 * Apply: it takes a snapshot of the values when first shown and after each apply, writes by
 * calling the acceptors it finds, and puts the snapshot back on reject.
 */
#include "propertyeditors/pagedialog.h"

#include "compat/q3listview.h"
#include "compat/q3listviewitemiterator.h"
#include "compat/q3widgetstack.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/environmentpropertyoptionswidget.h"
#include "propertyeditors/propertyacceptors.h"
#include "widgets/ambrelframe.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QStringList>
#include <QToolButton>

#include <functional>

WidgetInitializer::~WidgetInitializer() = default;

EnvironmentOptionsPageFilterInterface::~EnvironmentOptionsPageFilterInterface() = default;

namespace {

// Sets a fixed white on whichever palette role the widget draws its background with. Auto-fill is
// needed because a plain child widget otherwise lets its parent's background show through.
void whiteBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Unlike the fixed white above, this follows the palette's Base colour.
void baseBackground(QWidget *widget)
{
    widget->setBackgroundRole(QPalette::Base);
    widget->setAutoFillBackground(true);
}

} // namespace

PageDialog::PageDialog(QWidget *parent,
                       const char *name,
                       Qt::Orientation orientation,
                       bool modal,
                       bool withHeading,
                       const char *geometryKey,
                       const QSize &defaultSize,
                       Qt::WindowFlags flags)
    : AmbrelDialog(parent, name, modal, geometryKey, defaultSize, flags)
    , m_orientation(orientation)
{
    if (withHeading)
        headerFrame();
    // The two layouts run across each other: a horizontal dialog puts the button strip beside the
    // pages and stacks the buttons from top to bottom, and a vertical one does the reverse.
    auto *layout = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight
                                                                : QBoxLayout::TopToBottom,
                                  mainFrame());
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(5);
    m_buttonFrame = new AmbrelFrame(mainFrame(), "environment-options-button-frame");
    m_buttonFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_buttonFrame->setLineWidth(1);
    whiteBackground(m_buttonFrame);
    m_buttonLayout = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::TopToBottom
                                                                  : QBoxLayout::LeftToRight,
                                    m_buttonFrame);
    m_buttonLayout->setContentsMargins(2, 2, 2, 2);
    m_pageStack = new Q3WidgetStack(mainFrame());
    layout->addWidget(m_buttonFrame, 0);
    // With stretch factors of 0 and 100, extra room goes to the pages and not to the button strip.
    layout->addWidget(m_pageStack, 100);
    createButtons(Ok | Default | Accepts | NoResult, 0, 0, 200);
}

// Registers a page by two lookups, name to button and button to page, with the order of adding
// kept in m_order. showPage() looks names up in simplified form, so a name needs to be free of
// outer and doubled spaces to be found.
void PageDialog::addPage(const QString &name, QWidget *page, const QIcon &icon)
{
    auto *button = new QToolButton(m_buttonFrame);
    button->setCheckable(true);
    button->setAutoRaise(true);
    // The spaces are padding for the label; showPage() strips them when a click hands it the
    // button's text.
    button->setText(QStringLiteral("  ") + name + QStringLiteral("  "));
    if (!icon.isNull()) {
        button->setIcon(icon);
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    whiteBackground(button);
    m_buttonLayout->addWidget(button);
    if (m_orientation == Qt::Vertical)
        button->setMinimumHeight(50);
    m_buttons.insert(name, button);
    m_pages.insert(button, page);
    m_order.append(name);
    m_pageStack->addWidget(page);
    connect(button, &QToolButton::clicked, this, &PageDialog::pageButtonClicked);
}

QStringList PageDialog::pageNames() const
{
    return m_order;
}

// Null until a page has been shown.
QWidget *PageDialog::currentPage() const
{
    QToolButton *button
            = m_currentPageName.isEmpty() ? nullptr : m_buttons.value(m_currentPageName);
    return button ? m_pages.value(button) : nullptr;
}

QWidget *PageDialog::page(const QString &name) const
{
    QToolButton *button = m_buttons.value(name);
    return button ? m_pages.value(button) : nullptr;
}

void PageDialog::pageButtonClicked()
{
    // sender() is set only while a signal is being delivered, so a plain call from outside one
    // does nothing.
    if (auto *button = qobject_cast<QToolButton *>(sender()))
        showPage(button->text());
}

void PageDialog::hideButtons()
{
    m_buttonFrame->hide();
}

// A page that does not implement WidgetInitializer never refuses, and neither does a dialog
// without a current page.
bool PageDialog::currentPageRefusesToLeave() const
{
    auto *page = dynamic_cast<WidgetInitializer *>(currentPage());
    return page && !page->canLeave();
}

// Asks the old page first, then moves the check mark, initializes the new page if needed, raises
// it, and records it as current last. While initialize() runs, currentPage() therefore still
// answers the old page.
void PageDialog::showPage(const QString &name)
{
    const QString simplified = name.simplified();
    QToolButton *button = m_buttons.value(simplified);
    QToolButton *current
            = m_currentPageName.isEmpty() ? nullptr : m_buttons.value(m_currentPageName);
    // A click toggles a checkable button, so clicking the current page's button has just unchecked
    // it; it is checked again here.
    if (button == current) {
        if (m_currentButton)
            m_currentButton->setChecked(true);
        return;
    }
    // The click has already checked the new button, so a refusal must undo that. The old button
    // was not touched and stays checked.
    if (currentPageRefusesToLeave()) {
        if (button)
            button->setChecked(false);
        return;
    }
    if (m_currentButton)
        m_currentButton->setChecked(false);
    if (!button)
        return;
    button->setChecked(true);
    QWidget *page = m_pages.value(button);
    if (auto *initializer = dynamic_cast<WidgetInitializer *>(page)) {
        if (!initializer->initialized) {
            // The flag is set before the call, so that showing the same page again from within
            // initialize() does not run it twice.
            initializer->initialized = true;
            initializer->initialize();
        }
    }
    if (page)
        m_pageStack->raiseWidget(page);
    m_currentButton = button;
    m_currentPageName = simplified;
}

void PageDialog::accept()
{
    if (currentPageRefusesToLeave())
        return;
    AmbrelDialog::accept();
}

// A refusing page holds the dialog open on cancelling too, not just on OK.
void PageDialog::reject()
{
    if (currentPageRefusesToLeave())
        return;
    AmbrelDialog::reject();
}

SimplePropertiesDialog::SimplePropertiesDialog(const QString &caption,
                                               QWidget *parent,
                                               PropertyValueList *values)
    : PageDialog(parent,
                 nullptr,
                 Qt::Horizontal,
                 true,
                 true,
                 "Simple Properties Dialog",
                 QSize(480, 300),
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    createHeader(caption, AmbrelLinearGradient(46));
    baseBackground(mainFrame());

    QStringList pages;
    bool someWithoutPage = false;
    // The null test stands in the loop condition, so a missing list yields no page names and
    // leaves just the "All" page.
    for (uint i = 0; values && i < values->count(); ++i) {
        const PropertyValue *value = values->at(i);
        if (!value || !value->propertyClass())
            continue;
        const QString &page = value->propertyClass()->page();
        if (page.isEmpty())
            someWithoutPage = true;
        else if (!pages.contains(page))
            pages.append(page);
    }

    auto makePage = [&](const QString &name, const QString &page) {
        auto *widget = new EnvironmentPropertyOptionsWidget(
                pageStack(), name.toUtf8().constData(), values, page, true, 5);
        baseBackground(widget);
        addPage(name, widget);
    };
    makePage(QStringLiteral("All"), QString());
    // Named pages are added only when they divide the values: at least two names, or one name plus
    // values without any. If every value names the same page, that page would repeat "All" and is
    // left out.
    if ((someWithoutPage || pages.size() >= 2) && !pages.isEmpty()) {
        for (const QString &page : pages)
            makePage(page, page);
    }
    showPage(QStringLiteral("All"));
    // A single button offers no choice, so the strip is hidden.
    if (pageNames().size() == 1)
        hideButtons();
}

EnvironmentOptionsDialog::EnvironmentOptionsDialog(QWidget *parent,
                                                   const char *name,
                                                   Qt::Orientation orientation,
                                                   bool modal,
                                                   bool withHeading,
                                                   const char *geometryKey,
                                                   const QSize &defaultSize,
                                                   Qt::WindowFlags flags)
    : PageDialog(parent, name, orientation, modal, withHeading, geometryKey, defaultSize, flags)
{
    // Beside the page dialog's OK, in the order the desktop's dialogs use.
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), buttonFrame());
    m_cancelButton->setObjectName(QStringLiteral("cancel-button"));
    m_applyButton = new QPushButton(QStringLiteral("Apply"), buttonFrame());
    m_applyButton->setObjectName(QStringLiteral("apply-button"));
    for (QPushButton *button : {m_cancelButton, m_applyButton}) {
        // An auto-default button takes Return while it has the focus; switching that off leaves
        // Return to the dialog's default button.
        button->setAutoDefault(false);
        buttonFrame()->layout()->addWidget(button);
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &EnvironmentOptionsDialog::reject);
    connect(m_applyButton, &QPushButton::clicked, this, &EnvironmentOptionsDialog::apply);
}

// Rebuilds the snapshot that reject() restores. A value listed on several pages is recorded once,
// and pages of another widget type add nothing. The snapshot holds plain pointers, so the values
// must live as long as reject() can still run.
void EnvironmentOptionsDialog::keepValues()
{
    m_kept.clear();
    QSet<PropertyValue *> seen;
    for (const QString &name : pageNames()) {
        auto *page = qobject_cast<EnvironmentPropertyOptionsWidget *>(this->page(name));
        PropertyValueList *values = page ? page->values() : nullptr;
        for (uint i = 0; values && i < values->count(); ++i) {
            PropertyValue *value = values->at(i);
            if (value && !seen.contains(value)) {
                seen.insert(value);
                m_kept.append({value, value->value()});
            }
        }
    }
    m_valuesKept = true;
}

void EnvironmentOptionsDialog::showEvent(QShowEvent *event)
{
    // The constructor adds no pages, so the first show is when the values can be collected. Later
    // shows keep that snapshot, so edits made before the dialog was hidden can still be undone.
    if (!m_valuesKept)
        keepValues();
    PageDialog::showEvent(event);
}

// The snapshot is taken after the write, so a later Cancel returns to the applied values and not
// to those from opening.
void EnvironmentOptionsDialog::apply()
{
    update();
    keepValues();
}

void EnvironmentOptionsDialog::accept()
{
    // The base accept() asks the page as well, but by then update() would have written the values
    // of a page that refuses.
    if (currentPageRefusesToLeave())
        return;
    update();
    PageDialog::accept();
}

void EnvironmentOptionsDialog::reject()
{
    // Asked before the loop, so that a refusal leaves the edited values in place.
    if (currentPageRefusesToLeave())
        return;
    // Rows edited in place have written their values already: they go back.
    for (const auto &kept : qAsConst(m_kept)) {
        // The comparison spares unchanged values a needless setValue().
        if (kept.first->value() != kept.second)
            kept.first->setValue(kept.second);
    }
    PageDialog::reject();
}

// Gathers the acceptors among all widgets of the application, then calls them in a second pass. It
// hides QWidget::update(), so calling it on this class writes values and does not request a
// repaint.
void EnvironmentOptionsDialog::update()
{
    m_acceptors.clear();
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        // List view rows are not widgets and so are missing from allWidgets(); each view's tree is
        // walked to find them.
        if (auto *view = qobject_cast<Q3ListView *>(widget)) {
            // Rows below a row come before the row itself.
            std::function<void(Q3ListViewItem *)> visit = [&](Q3ListViewItem *item) {
                for (Q3ListViewItem *child = item->firstChild(); child;
                     child = child->nextSibling())
                    visit(child);
                if (auto *acceptor = dynamic_cast<PropertyAcceptorInterface *>(item))
                    m_acceptors.append(acceptor);
            };
            for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling())
                visit(item);
        }
        if (auto *acceptor = dynamic_cast<PropertyAcceptorInterface *>(widget))
            m_acceptors.append(acceptor);
    }
    // Calling starts once the search is complete, so acceptValue() never runs in the middle of a
    // tree walk.
    for (PropertyAcceptorInterface *acceptor : m_acceptors)
        acceptor->acceptValue();
}

void EnvironmentOptionsDialog::setFilter(const QString &text)
{
    // Only the raised page gets the text; if it does not implement the filter interface, nothing
    // happens.
    if (auto *page
        = dynamic_cast<EnvironmentOptionsPageFilterInterface *>(pageStack()->visibleWidget()))
        page->setFilter(text);
}
