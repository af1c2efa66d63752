#pragma once

#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class AmbrelLineEdit;
class AmbrelListBox;
class PropertyClass;
class QToolButton;

// A row that overlays its value column with in-place editors while it is the view's chosen
// row: a flat line edit, a flat tool button with a drop-down arrow or an ellipsis, a popup
// list of choices or a filterable choice popup. The property rows derive from it and decide
// which of these a property gets in showAdornments(); the subclasses declare the slot
// setValue(const QString &), to which the line edit of createEllipsisButtonAndLineEdit()
// is connected by name.
//
// The row watches its drop-down button and its popups: a press outside a popup closes it
// (and, when the press lands on the drop-down button, keeps that press from opening it
// again), a release on an entry chooses it, moving over the list moves its current entry,
// and Escape closes it.
class AdornedListViewItem : public QObject, public AmbrelListViewItem, public AdornableListItem
{
    Q_OBJECT

public:
    AdornedListViewItem(Q3ListView *parent, Q3ListViewItem *after);
    AdornedListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after);
    ~AdornedListViewItem() override;

    // Subclasses create and place their adornments; the base row has none.
    void showAdornments() override;
    // Schedules the deletion of the button and the editor.
    void hideAdornments() override;
    virtual void focusEditor();

    // A popup list of the choices below the value column, with `current` as current entry.
    // Choosing an entry calls setValue().
    virtual void createListBox(const QStringList &choices, int current);
    // The filterable choice popup of the property class (made by the registered
    // KitServices::TargetSelection, nothing without one), filtered for `filter`.
    // Choosing an entry calls setValue().
    virtual void createTargetSelection(const PropertyClass *propertyClass, const QString &filter);
    // A flat button with a drop-down arrow whose press calls editProperty().
    virtual void createDropDownButton();
    virtual void createLineEdit();
    // A flat button with an ellipsis whose click calls editProperty().
    virtual void createEllipsisButton();
    virtual void createEllipsisButtonAndLineEdit();
    // Lays the button and the editor over the value column of the row.
    virtual void positionAdornments();

    void closeListBox();
    void closeTargetSelection();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;

    // Set once the pointer has moved inside the open popup.
    bool popupEntered = false;
    // Set when a press outside a popup closed it over the drop-down button, so that the
    // same press does not open it again.
    bool suppressButtonPress = false;
    QPointer<QToolButton> button;
    QPointer<AmbrelLineEdit> editor;
    QPointer<AmbrelListBox> listPopup;
    QPointer<QWidget> choicePopup;

public slots:
    virtual void setValue();
    virtual void editProperty();

private:
    QToolButton *makeButton(const char *const *picture);
    void placePopup(QWidget *popup);
    void dismissPopup(QWidget *popup, QWidget *alsoWatched);
    void closePopups();
};
