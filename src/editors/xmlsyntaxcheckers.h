#pragma once

#include "editors/editorsyntaxcheckers.h"
// The code editor's syntax checkers that the environment registers at start-up: XML documents
// (the suffixes the editor tidies as XML: "xml", "qvProject", "vez") are checked for being
// well-formed by Qt's XML reader, which reports the first error with its line and column.
class XmlSyntaxCheckers : public EditorSyntaxCheckers
{
public:
    bool hasChecker(const QString &suffix) const override;
    bool check(const QString &suffix, const QString &text, Failure *failure) override;
};
