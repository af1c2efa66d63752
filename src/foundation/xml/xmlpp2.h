#pragma once

#include "foundation/xml/qxmldocument.h"

#include <QMap>
#include <QString>

// A document that the preprocessor runs over. It keeps the fragments that "xmldef" takes
// out of the tree, and hears every message of the preprocessor; what it does with them is
// up to the kind of file it holds.
class XMLPP2 : public QXMLDocument
{
public:
    explicit XMLPP2(bool keepText = false);
    ~XMLPP2() override;

    virtual void reportWarning(const QString &message) = 0;

    // The fragment of that name, or null. The document keeps ownership.
    XMLNode *fragment(const QString &name) const;
    // Takes the node; a former fragment of that name is destroyed.
    void setFragment(const QString &name, XMLNode *node);

    // Why the preprocessor gave up on the document and dropped its tree (its output grew past
    // what a run may make); empty when it did not.
    QString preprocessingError() const { return m_preprocessingError; }
    void setPreprocessingError(const QString &text) { m_preprocessingError = text; }

private:
    QMap<QString, XMLNode *> m_fragments;
    QString m_preprocessingError;
};
