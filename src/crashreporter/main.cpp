/*
 * Process entry point that passes its arguments to crashReporterMain and returns its result.
 */
#include "crashreporter/crashreportermain.h"

int main(int argc, char **argv)
{
    return crashReporterMain(argc, argv);
}
