#pragma once

#include <QString>

// The program that a build command names. "cp", "xmlcp", "mkhdr", "chmod" and "rm" are the
// environment's own helper tools: they run from the installation's bin directory when it has
// them; otherwise the name stays as it is and the system's tool of that name (found on the
// PATH) runs. Any other program, and a name with a folder part or an extension, is returned
// unchanged.
QString helperProgram(const QString &program);
