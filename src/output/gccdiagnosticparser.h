#pragma once

#include "output/diagnosticparser.h"

#include <QSet>
#include <QString>

// Reads the diagnostics of gcc, clang and the GNU linker: "file:line:col: severity: text",
// the "In file included from" chains, template and macro context lines, undefined
// references, and messages of the driver programs without a location. Colour escapes of
// -fdiagnostics-color are ignored; the source excerpts and caret lines under a diagnostic
// are skipped. Relative file names are taken from the working directory when one is set.
class GccDiagnosticParser : public DiagnosticParser
{
public:
    GccDiagnosticParser();
    ~GccDiagnosticParser() override;

    bool parse(const QString &line, Bookmark &out, bool isErrorOutput) override;
    bool skip(const QString &line) override;

    // The bookmark severity of a diagnostic kind word ("note", "warning", "error",
    // "fatal error"), 0 for anything else.
    static int severityOf(const QString &kind);

private:
    QString resolved(const QString &file) const;
    // The equal text of a file name seen before, so that diagnostics share it.
    QString interned(const QString &location);
    // The line without its colour sequences.
    const QString &plain(const QString &line);

    QString m_lastLine;
    QString m_lastPlain;
    QSet<QString> m_locations;
};
