#pragma once

#include <QIcon>

#include "widgets/ambreldialog.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSize>
#include <QString>

class AmbrelFrame;
class PropertyAcceptorInterface;
class PropertyValue;
class PropertyValueList;
class QPushButton;
class QShowEvent;
class Q3WidgetStack;
class QBoxLayout;
class QToolButton;

// A page that takes part in a page dialog: initialised the first time it is shown, and asked
// before another page is shown or the dialog closes.
class WidgetInitializer
{
public:
    virtual ~WidgetInitializer();
    // Not called by the page dialog.
    virtual void finish() {}
    virtual void initialize() = 0;
    virtual bool canLeave() { return true; }

    bool initialized = false;
};

// A page that can filter what it shows by a text.
class EnvironmentOptionsPageFilterInterface
{
public:
    virtual ~EnvironmentOptionsPageFilterInterface();
    virtual void setFilter(const QString &text) = 0;
};

// A dialog that shows one of several pages at a time, chosen with checkable page buttons in a
// column (Qt::Horizontal) or a row (Qt::Vertical), and closes with a single "OK" button.
class PageDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    PageDialog(QWidget *parent,
               const char *name,
               Qt::Orientation orientation,
               bool modal,
               bool withHeading,
               const char *geometryKey,
               const QSize &defaultSize,
               Qt::WindowFlags flags);

    // The widget must already be a child of the page stack.
    // A page with its button; an icon, when given, stands above the button's name.
    void addPage(const QString &name, QWidget *page, const QIcon &icon = QIcon());
    // Shows the page of that name (white space simplified); a page that may not be left keeps
    // the dialog where it is.
    virtual void showPage(const QString &name);

    Q3WidgetStack *pageStack() const { return m_pageStack; }
    AmbrelFrame *pageButtonFrame() const { return m_buttonFrame; }
    QToolButton *pageButton(const QString &name) const { return m_buttons.value(name); }
    QStringList pageNames() const;
    const QString &currentPageName() const { return m_currentPageName; }
    QWidget *currentPage() const;
    // The page widget added under the name, or null.
    QWidget *page(const QString &name) const;

public slots:
    void accept() override;
    void reject() override;
    void pageButtonClicked();
    void hideButtons();

protected:
    bool currentPageRefusesToLeave() const;

private:
    QMap<QString, QToolButton *> m_buttons;
    QMap<QToolButton *, QWidget *> m_pages;
    QList<QString> m_order;
    QToolButton *m_currentButton = nullptr;
    QString m_currentPageName;
    Qt::Orientation m_orientation;
    AmbrelFrame *m_buttonFrame = nullptr;
    QBoxLayout *m_buttonLayout = nullptr;
    Q3WidgetStack *m_pageStack = nullptr;
};

// Shows a list of values on an "All" page and one page per property page, each a property
// list with descriptions. The values are not owned and must outlive the dialog.
class SimplePropertiesDialog : public PageDialog
{
    Q_OBJECT

public:
    SimplePropertiesDialog(const QString &caption, QWidget *parent, PropertyValueList *values);
};

// The environment options dialog. The options take effect when the user applies them (Apply
// or OK); Cancel and Escape put back every option its pages show as it was when the dialog
// opened or was last applied, so a cancelled dialog changes nothing.
class EnvironmentOptionsDialog : public PageDialog
{
    Q_OBJECT

public:
    EnvironmentOptionsDialog(QWidget *parent,
                             const char *name,
                             Qt::Orientation orientation,
                             bool modal,
                             bool withHeading,
                             const char *geometryKey,
                             const QSize &defaultSize,
                             Qt::WindowFlags flags);

    const QList<PropertyAcceptorInterface *> &acceptors() const { return m_acceptors; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *applyButton() const { return m_applyButton; }

public slots:
    // Makes every acceptor of the application, on any page and in any list, store its value.
    void update();
    // Passes the text to the visible page when it can filter.
    void setFilter(const QString &text);
    // Stores what the pages show and keeps it as what Cancel returns to.
    void apply();
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The texts of every value the option pages show, as they are now.
    void keepValues();

    QList<PropertyAcceptorInterface *> m_acceptors;
    QList<QPair<PropertyValue *, QString>> m_kept;
    bool m_valuesKept = false;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_applyButton = nullptr;
};
