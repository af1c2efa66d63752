#pragma once

#include "editcore/syntaxhighlighter.h"

// The lexer of assembly source for the usual embedded targets (ARM and Thumb, AArch64, x86,
// in the GNU and the ARM tools' dialects): labels, mnemonics, directives, registers,
// immediates and numbers, strings, and comments after ";", "//", a free-standing "@" or a
// "#" that starts a line, and "/* */" over several lines. A "#" line that holds a C
// preprocessor directive (".S" files) is a preprocessor line.
class AsmHighlighter : public SyntaxHighlighter
{
public:
    enum State { Normal = 0, InBlockComment = 1 };

    explicit AsmHighlighter(const QString &name);

    void scan(const QChar *text, int length, QChar *output, int &delta) override;
    QStringList lineCommentMarkers() const override;
    QString blockCommentStart() const override;
    QString blockCommentEnd() const override;
    bool isBlockCommentState(int state) const override;

    // Whether a word (any case) names a register of the targets above.
    static bool isRegister(const QString &word);
};
