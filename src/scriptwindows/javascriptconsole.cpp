#include "scriptwindows/javascriptconsole.h"

#include "foundation/hexception.h"
#include "foundation/service.h"
#include "script/javascript/esclass.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"
#include "scriptwindows/myescontext2.h"
#include "scriptwindows/scriptwindowsmainwindow.h"

#include <QPointer>

#include <exception>
#include <new>

JavaScriptConsole::JavaScriptConsole(QWidget *parent, const char *name)
    : ScriptConsole(parent, name)
{
    connect(this, &ConsoleWidget::inputReady, this, &JavaScriptConsole::process);
    startInput(QStringLiteral(">"));
}

JavaScriptConsole::~JavaScriptConsole()
{
    // A console deleted from an event handled while its line runs: the evaluation keeps
    // the context until it has ended and then finds the console gone.
    stop();
}

void JavaScriptConsole::process(const QString &line)
{
    if (m_evaluating) {
        m_waitingLines.append(line);
        return;
    }
    QPointer<JavaScriptConsole> self(this);
    evaluate(line);
    while (self && !m_waitingLines.isEmpty())
        evaluate(m_waitingLines.takeFirst());
    if (self)
        startInput(QStringLiteral(">"));
}

void JavaScriptConsole::stop()
{
    if (m_context)
        m_context->setRunning(false);
    if (m_activeContext)
        m_activeContext->setRunning(false);
}

void JavaScriptConsole::deleteContext()
{
    stop();
    m_context.reset();
}

void JavaScriptConsole::evaluate(const QString &line)
{
    // What the line shows starts below it.
    append(QStringLiteral("\n"));
    QPointer<JavaScriptConsole> self(this);
    m_evaluating = true;
    // The console may drop the context (or be deleted) while the line runs; the line keeps
    // it until it has ended.
    std::shared_ptr<MyESContext2> context = m_context;
    try {
        bool prepared = true;
        if (!context) {
            context = std::make_shared<MyESContext2>();
            context->initialise();
            // The main window may run scripts of its own in the new context. A context whose
            // preparation failed is not kept: the next line tries again with a fresh one.
            context->setRunning(true);
            m_activeContext = context.get();
            prepared = prepare(context.get());
            if (prepared && self && !m_context)
                m_context = context;
        } else {
            context->setRunning(true);
        }
        // A stop while the main window prepared the context ends the line before it starts.
        if (prepared && self && context->isRunning()) {
            m_activeContext = context.get();
            const ESResult result = context->evaluate(QString(), line);
            if (self)
                showResult(context.get(), result);
        }
    } catch (const HException &exception) {
        if (self)
            append(QString::fromLatin1(exception.message) + QLatin1Char('\n'));
    } catch (const ESFatalError &error) {
        // An engine fault ends the line but not the program; the context has put its
        // registers back and stays usable.
        if (self)
            append(error.message() + QLatin1Char('\n'));
    } catch (const std::bad_alloc &) {
        if (self)
            append(QStringLiteral("out of memory\n"));
    } catch (const std::exception &exception) {
        if (self)
            append(QString::fromLocal8Bit(exception.what()) + QLatin1Char('\n'));
    }
    if (context)
        context->setRunning(false);
    if (self) {
        m_activeContext = nullptr;
        m_evaluating = false;
    }
}

bool JavaScriptConsole::prepare(MyESContext2 *context)
{
    QPointer<JavaScriptConsole> self(this);
    try {
        Service<ScriptWindowsMainWindow>::get().prepareScriptContext(context);
        return true;
    } catch (const ESException &exception) {
        // A script error raised by what the main window ran in the context.
        ESResult result;
        result.kind = ESResult::Error;
        result.value = exception.value();
        if (self)
            showResult(context, result);
    } catch (const HException &exception) {
        if (self)
            append(QString::fromLatin1(exception.message) + QLatin1Char('\n'));
    }
    return false;
}

namespace {

QString text(ESContext *context, const ESValue &value)
{
    return toString(context, value, 10);
}

} // namespace

void JavaScriptConsole::showResult(MyESContext2 *context, const ESResult &result)
{
    // Showing a value may run script code of its own (an object's toString), which can fail
    // too; such a failure is shown as the error it raised.
    try {
        // A line that ends with a var statement declares; it shows nothing, as an
        // undefined value does.
        if (result.kind == ESResult::Error)
            showError(context, result.value);
        else if (!result.value.isUndefined() && !result.valueOfDeclaration)
            append(text(context, result.value) + QLatin1Char('\n'));
    } catch (const ESException &exception) {
        try {
            showError(context, exception.value());
        } catch (const ESException &) {
            append(QStringLiteral("Uncaught exception: [object]\n"));
        }
    }
}

void JavaScriptConsole::showError(MyESContext2 *context, const ESValue &value)
{
    ESObject *object = value.isObject() ? value.object : nullptr;
    ESObject *errorPrototype = context->errorClass()->prototypeObject();
    bool isError = false;
    for (ESObject *link = object ? object->prototype : nullptr; link && !isError;
         link = link->prototype)
        isError = link == errorPrototype;
    if (!isError) {
        append(QStringLiteral("Uncaught exception: ") + text(context, value) + QLatin1Char('\n'));
        return;
    }
    const auto property = [&](const char *name) {
        ESString *key = internString(QString::fromLatin1(name));
        if (!object->objectClass)
            return getProperty(context, object, key);
        ESValue result;
        object->objectClass->getProperty(result, context, object, key);
        return result;
    };
    const ESValue lineNumber = property("lineNumber");
    const ESValue fileName = property("fileName");
    const ESValue message = property("message");
    const int line = toInt32(context, lineNumber);
    append(text(context, message) + QLatin1Char('\n') + text(context, fileName) + QLatin1Char(':')
           + QString::number(line) + QLatin1Char('\n'));
}
