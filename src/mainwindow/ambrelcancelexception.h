#pragma once

#include <exception>

// The user cancelled a question asked in the middle of a command (the session's save while
// the window closes or a solution loads): the command is not carried out.
class AmbrelCancelException : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled by the user"; }
};
