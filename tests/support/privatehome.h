#pragma once

// Every test program runs in a home of its own (privatehome.cpp): HOME and the XDG folders
// name folders made for the run and removed when it ends, so that the settings Qt, git and
// the environment write (a file dialog's history, a global git configuration) never reach
// the home of the developer or the CI machine that runs the tests. A process started by a
// test inherits the folders and shares them.

// The environment variable that names the folder holding the run's home and runtime folders;
// a process that finds it set is a test's child and makes no home of its own.
constexpr char privateHomeVariable[] = "AMBREL_TEST_PRIVATE_FOLDER";
