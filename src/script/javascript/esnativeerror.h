#pragma once

#include "script/javascript/esclass.h"

// The class of Error and of every error kind. Every error object has the context's Error
// class, whatever its kind; the kind shows in its prototype.
class ESNativeError : public ESClass
{
public:
    ESNativeError();
    ~ESNativeError() override;

    ESObject *prototypeObject() const { return m_prototypeObject; }
    void setPrototypeObject(ESObject *object) { m_prototypeObject = object; }
    ESObject *constructorObject() const { return m_constructorObject; }
    void setConstructorObject(ESObject *object) { m_constructorObject = object; }

    void call(ESContext *context,
              ESObject *function,
              ESObject *thisObject,
              int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context,
                        ESObject *function,
                        int argumentCount,
                        ESValue *arguments) override;
    // Called last by the installer; every error class leaves it empty.
    virtual void afterInstall(ESContext *context);
    void markObjects(const std::function<void(ESObject *)> &mark) override;

private:
    ESObject *m_prototypeObject = nullptr;
    ESObject *m_constructorObject = nullptr;
};

class ESNativeEvalError : public ESNativeError
{
};
class ESNativeRangeError : public ESNativeError
{
};
class ESNativeReferenceError : public ESNativeError
{
};
class ESNativeSyntaxError : public ESNativeError
{
};
class ESNativeTypeError : public ESNativeError
{
};

// Installs one error kind: a prototype inheriting from Error.prototype with its own "name",
// and a constructor bound on the global object under that name.
void installErrorKind(ESContext *context,
                      ESNativeError *kindClass,
                      const QString &name,
                      int nameAttributes);
