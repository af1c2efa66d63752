#pragma once

#include <QString>
#include <QtGlobal>

// The per-suffix syntax checkers of the code editor's checkSyntax: given the whole document
// text, a checker accepts it or answers a message with a 1-based line and column. None by
// default; checkSyntax then compiles the file in its project.
class EditorSyntaxCheckers
{
public:
    virtual ~EditorSyntaxCheckers();

    struct Failure
    {
        QString message;
        int line = 0;
        int column = 0;
    };
    // Whether a checker serves the suffix (without the dot, any case).
    virtual bool hasChecker(const QString &suffix) const
    {
        Q_UNUSED(suffix)
        return false;
    }
    // True when the text is accepted; otherwise failure holds the checker's report.
    virtual bool check(const QString &suffix, const QString &text, Failure *failure)
    {
        Q_UNUSED(suffix)
        Q_UNUSED(text)
        Q_UNUSED(failure)
        return true;
    }
};
