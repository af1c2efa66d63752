#include "script/bindings/javascriptambrelobject.h"

JavaScriptAmbrelObject::JavaScriptAmbrelObject(QObject *parent)
    : QObject(parent)
{}

JavaScriptAmbrelObject::~JavaScriptAmbrelObject() = default;

void JavaScriptAmbrelObject::closeWindow(int status)
{
    emit closeWindowRequested(status);
}
