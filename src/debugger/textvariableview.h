#pragma once

#include "script/bindings/variablelistbuilder.h"
#include "script/expressions/expressionvalue.h"

#include <QString>
#include <QVector>

// Renders a debugger value walk as one line of text, for the immediate window and the data
// tips: "s={a=1, b=2}", "x=[1, 2, 3,...]". Made for one evaluation, read, and dropped.
class TextVariableView : public VariableListBuilder
{
public:
    // format: the number format code of the values (DisplayFormat); maximumElements: the most
    // array elements reported; floatFormat: the printf format of doubles (empty for "%g");
    // expandNested: render members and elements; showContainerValue: put a structure's or
    // array's value in hexadecimal before its bracket; newlineBetweenTopLevel: top-level items
    // are separated by a line break instead of ", ".
    TextVariableView(int format,
                     int maximumElements,
                     bool showTypes,
                     bool showNames,
                     bool showValues,
                     bool charPointersAsStrings,
                     const QString &floatFormat,
                     bool expandNested,
                     bool showContainerValue,
                     bool newlineBetweenTopLevel);
    ~TextVariableView() override;

    // The rendering so far.
    QString text;

    // The last value reported at the top level; false when there was none.
    bool getValue(ExpressionValue &value) const;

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

private:
    void appendItem(const QString &name, const QString &type, const QString &valueText);
    void
    open(const QString &name, const QString &type, const ExpressionValue &value, bool structure);
    void close(bool structure);

    int m_format;
    int m_maximumElements;
    bool m_showTypes;
    bool m_showNames;
    bool m_showValues;
    bool m_charPointersAsStrings;
    QString m_floatFormat;
    bool m_expandNested;
    bool m_showContainerValue;
    bool m_newlineBetweenTopLevel;

    bool m_atStart = true;
    int m_depth = 0;
    QVector<bool> m_namesShown;
    // One per open array: whether its count was lowered.
    QVector<bool> m_truncatedArrays;
    bool m_truncated = false;
    ExpressionValue m_lastValue;
    bool m_hasValue = false;
};
