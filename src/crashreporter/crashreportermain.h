#pragma once

#include <QString>

// The crash reporter's program: no argument does nothing; "--test [port [host]]" mails a
// test message and prints "OK" or "FAILED"; anything else is the path of a minidump whose
// crash dialog is shown; a second argument earlierRunArgument says that the dump is one of an
// earlier run. Returns the exit code, 0 in every case.
int crashReporterMain(int argc, char **argv);

// The second argument with which the environment offers the dump of an earlier run.
constexpr char earlierRunArgument[] = "--earlier-run";

// The body of a test mail to the given port: the system information and a line that asks
// the reader to ignore the mail.
QString testMailBody(int port);

// The port argument of "--test": leading decimal digits with an optional sign, 0 for text
// that is not a number.
int portArgument(const char *text);
