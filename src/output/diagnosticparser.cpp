/*
 * Gives parsers a success notification that does nothing unless overridden, and defines the
 * virtual destructor out of line.
 */
#include "output/diagnosticparser.h"

DiagnosticParser::~DiagnosticParser() = default;

void DiagnosticParser::commandSucceeded(ProjectElement *element,
                                        const QString &configuration,
                                        const QString &outputFile)
{
    Q_UNUSED(element)
    Q_UNUSED(configuration)
    Q_UNUSED(outputFile)
}
