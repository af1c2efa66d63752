#pragma once

#include <QString>

// The text the support-report command opens in an editor: the product and its version, the
// system it runs on, the Qt it was built with, the solution open and the support packages
// installed, with their versions.
QString supportReport(const QString &solutionPath);
