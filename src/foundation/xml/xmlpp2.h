#pragma once

#include "foundation/xml/qxmldocument.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A document that the preprocessor runs over. It keeps the fragments that "xmldef" takes
// out of the tree, and hears every message of the preprocessor; what it does with them is
// up to the kind of file it holds.
class XMLPP2 : public QXMLDocument
{
public:
    explicit XMLPP2(bool keepText = false);
    ~XMLPP2() override;

    virtual void reportWarning(const QString &message) = 0;
    // The preprocessor is about to replace the value of the element's attribute by its macro
    // expansion; written is the value before. A kind of document that is written back can
    // keep it, so that the macro is written where it was.
    virtual void
    attributeExpanded(XMLElement *element, const QByteArray &name, const QByteArray &written);

    // The fragment of that name, or null. The document keeps ownership.
    XMLNode *fragment(const QString &name) const;
    // Takes the node; a former fragment of that name is destroyed.
    void setFragment(const QString &name, XMLNode *node);

    // An include that brought nothing in. The include then stays as an ordinary element, which
    // is the language's rule; a kind of document for which that is an error reads them here.
    struct IncludeFailure
    {
        enum Kind {
            NoFileName, // the include names no file
            Missing,    // the named file does not exist
            Unreadable, // a folder, a device, too large, or not readable
            NotXml,     // the reader found an error in it
            Empty,      // it holds no element
            Cycle,      // it is being included already; chain names the files, ending with it
            Refused     // outside the allowed folder, or nested too deep
        };
        Kind kind = NoFileName;
        QString includingFile; // the file that holds the include
        int line = 0;          // the include's line in it, counted from 0
        QString path;          // the file the include names
        QString detail;        // the reader's or the refusal's own words
        QStringList chain;
    };
    const QList<IncludeFailure> &includeFailures() const { return m_includeFailures; }
    void addIncludeFailure(const IncludeFailure &failure) { m_includeFailures.append(failure); }

    // Why the preprocessor gave up on the document and dropped its tree (its output grew past
    // what a run may make); empty when it did not.
    QString preprocessingError() const { return m_preprocessingError; }
    void setPreprocessingError(const QString &text) { m_preprocessingError = text; }

private:
    QMap<QString, XMLNode *> m_fragments;
    QString m_preprocessingError;
    QList<IncludeFailure> m_includeFailures;
};
