#pragma once

#include "script/javascript/esclass.h"

#include <QStringList>

// The class of the global object and of the global functions.
class ESNativeGlobal : public ESClass
{
public:
    enum NativeId { Eval = 1, ParseInt = 2, ParseFloat = 3, IsNaN = 4, IsFinite = 5, Load = 6 };

    ESNativeGlobal();
    ~ESNativeGlobal() override;

    // Appends a directory that the global function load searches, in the order added.
    void addLoadDirectory(const QString &directory);
    QStringList loadDirectories() const { return m_loadDirectories; }
    // The first readable file that the name reaches under a load directory, without
    // leaving it; false when there is none.
    bool findLoadFile(const QString &name, QString *path) const;

    void call(ESContext *context,
              ESObject *function,
              ESObject *thisObject,
              int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context,
                        ESObject *function,
                        int argumentCount,
                        ESValue *arguments) override;

private:
    QStringList m_loadDirectories;
};
