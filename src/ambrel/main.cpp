/*
 * Hands the command line to ambrelMain and returns its result.
 */
#include "ambrel/ambrelprogram.h"

int main(int argc, char **argv)
{
    return ambrelMain(argc, argv);
}
