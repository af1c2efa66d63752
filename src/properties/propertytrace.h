#pragma once

#include <QString>

// Diagnostics of the property layer, written to the trace under "warning" or "error" only
// while the trace switches allow them (bit 1 warnings, bit 0 errors).
void propertyWarning(const QString &text);
void propertyError(const QString &text);
