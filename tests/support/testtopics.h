#pragma once

// The entries of the test topics linked into one program.

using TestTopicEntry = int (*)(int argc, char **argv);

// Registers the entry of the topic that the test source file names (tst_<topic>.cpp).
int registerTestTopic(const char *sourceFile, TestTopicEntry run);
