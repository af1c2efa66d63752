#pragma once

// What the builders and the build driver need of the layers above them, as small interfaces
// whose default-constructed objects are the safe defaults; their providers are registered with
// Service<Interface> at start-up and withdrawn at stop, and tests register fakes with a
// Service<Interface>::Registration. What the builders need of the project explorer and of the
// main window is in projects/projectservices.h and widgets/mainwindowinterface.h. GUI thread.

#include <QString>

namespace BuildServices {

// The editors' punctuation provider: whether typographic punctuation is on, which decides the
// quotation marks around names in build messages. Off by default.
class Punctuation
{
public:
    virtual ~Punctuation();
    virtual bool typographic() const;
};

// The text between U+2018 and U+2019 when typographic punctuation is on, else between
// apostrophes.
QString quoted(const QString &text);

} // namespace BuildServices
