#pragma once

#include "widgets/ambrelcombobox.h"
#include "widgets/ambrellineedit.h"

#include <QCheckBox>
#include <QSize>
#include <QSpinBox>
#include <QString>
#include <QWidget>

class PropertyValue;
class PropertyValueList;
class QToolButton;

// An option widget that is filled from its value when it is made and writes its state back
// only when asked, so that a cancelled options dialog changes nothing.
class PropertyAcceptorInterface
{
public:
    virtual ~PropertyAcceptorInterface();
    // Writes the widget's state into the value.
    virtual void acceptValue() = 0;

    // Not owned; must outlive the widget.
    PropertyValue *propertyValue = nullptr;
};

class BooleanCheckBoxPropertyAcceptor : public QCheckBox, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    explicit BooleanCheckBoxPropertyAcceptor(QWidget *parent);
    // Does nothing without a value.
    void acceptValue() override;
};

class IntegerSpinBoxPropertyAcceptor : public QSpinBox, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    IntegerSpinBoxPropertyAcceptor(QWidget *parent, PropertyValue *value);
    void acceptValue() override;
};

class StringComboBoxPropertyAcceptor : public AmbrelComboBox, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    StringComboBoxPropertyAcceptor(QWidget *parent, PropertyValue *value);
    void acceptValue() override;
};

class StringLineEditPropertyAcceptor : public AmbrelLineEdit, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    StringLineEditPropertyAcceptor(QWidget *parent, PropertyValue *value);
    void acceptValue() override;

    // The width the field asks for when there is room (0: the line edit's own); it may still
    // shrink to its minimum width on a narrow page.
    int preferredWidth = 0;
    QSize sizeHint() const override;
};

// A path field with a browse and an open button, for a file or a directory. It writes its
// path into its value when asked, like the other acceptors.
class PathEditPropertyAcceptor : public QWidget, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    PathEditPropertyAcceptor(QWidget *parent,
                             PropertyValue *value,
                             bool directory,
                             const QString &filter = QString(),
                             const QString &caption = QString());
    void acceptValue() override;

    QString path() const;

    bool directory;
    QString filter;
    QString caption;
    AmbrelLineEdit *lineEdit = nullptr;
    QToolButton *browseButton = nullptr;
    QToolButton *openButton = nullptr;

public slots:
    // Enables the field and its buttons; the container itself keeps its state.
    void setEnabled(bool enabled);
    void browse();
    void open();
};

// Lays out an option sheet on the widget: a green title per group (in order of first
// appearance) and one labelled acceptor per value of the page (every page when empty).
void populatePropertySheet(QWidget *sheet, PropertyValueList *values, const QString &page);
