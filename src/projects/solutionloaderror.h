#pragma once

#include "foundation/hexception.h"

#include <QString>

// Why a solution could not be opened: the file, the message and, for errors the XML reader
// found, the place. Thrown by the solution reader and by the open, caught near the user
// interface. As an HException its text is the file name followed by the message.
class SolutionLoadError : public HException
{
public:
    enum Kind { Message = 0, MessageWithPosition = 1 };

    SolutionLoadError(const QString &fileName, const QString &message);
    SolutionLoadError(const QString &fileName, const QString &message, int line, int column);
    SolutionLoadError(const SolutionLoadError &other) = default;
    ~SolutionLoadError() override;

    QString fileName;
    int kind = Message;
    QString text;
    int line = 0;
    int column = 0;
};
