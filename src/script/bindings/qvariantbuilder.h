#pragma once

#include "script/bindings/variablelistbuilder.h"

#include <QVariant>

#include <vector>

// Turns a debugger value walk into a QVariant for page scripts: scalars become numbers,
// booleans and texts, structures maps from member name to value, arrays lists.
class QVariantBuilder : public VariableListBuilder
{
public:
    QVariantBuilder();
    ~QVariantBuilder() override;

    void setContext(const DebugContext &context) override;
    VariableDisplayMode pointerDisplayMode(const QString &key,
                                           const QString &pointeeType,
                                           quint32 pointer,
                                           int &count) override;
    VariableDisplayMode
    arrayDisplayMode(const QString &key, const QString &elementType, unsigned &count) override;
    void addValue(const QString &name,
                  const QString &key,
                  const ExpressionValue &value,
                  const QString &type,
                  const QString &address) override;
    void *beginStructure(const QString &name,
                         const QString &key,
                         const ExpressionValue &value,
                         const QString &type,
                         const QString &address,
                         int size) override;
    void endStructure(void *cookie) override;
    void *beginArray(const QString &name,
                     const QString &key,
                     const ExpressionValue &value,
                     const QString &type,
                     const QString &address,
                     int size) override;
    void endArray(void *cookie) override;
    void clear() override;
    XMLElement *displayTemplate(const QString &key) override;
    bool showMemberFunctions() override;

    // What was reported: the one top-level value, or a map of the top-level values by name
    // when there were several; containers still open are included as they are. Invalid when
    // nothing was reported.
    QVariant result() const;

    // A scalar as a QVariant: bool, 64-bit signed or unsigned, double or text; invalid for
    // any other kind.
    static QVariant toVariant(const ExpressionValue &value);

private:
    struct Entry
    {
        QString name;
        QVariant value;
        int childCount = 0;
    };

    void open(const QString &name, QVariant container);
    void close();
    // Stores the value under the name in the innermost open container, or at the top level.
    void store(const QString &name, const QVariant &value);
    static void storeInto(Entry &container, const QString &name, const QVariant &value);

    std::vector<Entry> m_open;
    // The top level: one value, or a map once a second value arrives.
    Entry m_root;
    bool m_hasRoot = false;
    bool m_rootIsCollection = false;
};
