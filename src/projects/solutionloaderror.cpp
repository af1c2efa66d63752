/*
 * Both constructors give HException the joined text as UTF-8 and keep file name and message apart
 * in their own fields; the second also sets kind, line and column and puts ": " between the two.
 */
#include "projects/solutionloaderror.h"

SolutionLoadError::SolutionLoadError(const QString &fileName, const QString &message)
    : HException((fileName + message).toUtf8())
    , fileName(fileName)
    , text(message)
{}

SolutionLoadError::SolutionLoadError(const QString &fileName,
                                     const QString &message,
                                     int line,
                                     int column)
    : HException((fileName + QStringLiteral(": ") + message).toUtf8(), line, column)
    , fileName(fileName)
    , kind(MessageWithPosition)
    , text(message)
    , line(line)
    , column(column)
{}

SolutionLoadError::~SolutionLoadError() = default;
