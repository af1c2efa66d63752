/*
 * Delivers a command to a slot found by name at run time. ProxyAction walks from the focus up the
 * parent chain and stops at the first widget where invokeSlotByName succeeds, trying the current
 * editor last.
 */
#include "properties/proxyaction.h"

#include "compat/q3signal.h"
#include "foundation/service.h"
#include "properties/propertiesmainwindow.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QMetaMethod>
#include <QWidget>

namespace {

bool declaresSlot(const QObject *object, const QByteArray &signature)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        // Covers just the methods this class adds; the outer loop reaches inherited ones.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Slot && method.methodSignature() == signature)
                return true;
        }
    }
    return false;
}

} // namespace

bool invokeSlotByName(QObject *object, const char *slot)
{
    if (!object || !slot || !*slot)
        return false;
    // Skips the code character and normalises spacing, since the comparison is exact. Checking
    // before connecting lets the caller learn of a miss and try the next widget.
    if (!declaresSlot(object, QMetaObject::normalizedSignature(slot + 1)))
        return false;
    Q3Signal signal;
    signal.connect(object, slot);
    signal.activate();
    return true;
}

ProxyAction::ProxyAction(const char *slot, QObject *parent)
    : QObject(parent)
    , m_slot(slot)
{}

ProxyAction::~ProxyAction() = default;

void ProxyAction::activated()
{
    MainWindowInterface &main = Service<MainWindowInterface>::get();
    PropertiesMainWindow &propertiesWindow = Service<PropertiesMainWindow>::get();
    QWidget *start = propertiesWindow.proxyFocusWidget();
    if (!start)
        start = QApplication::focusWidget();
    for (QWidget *widget = start; widget; widget = widget->parentWidget()) {
        if (invokeSlotByName(widget, m_slot.constData()))
            return;
    }
    // The result is ignored: if the editor lacks the slot too, the command does nothing.
    if (QWidget *editor = main.currentEdit())
        invokeSlotByName(editor, m_slot.constData());
}
