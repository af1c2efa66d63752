// The entry of a program that holds the test topics of one directory: the first argument
// names the topic, the rest go to QTest as they would to a program of that topic alone.

#include "testtopics.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, TestTopicEntry> &topics()
{
    static std::map<std::string, TestTopicEntry> entries;
    return entries;
}

} // namespace

int registerTestTopic(const char *sourceFile, TestTopicEntry run)
{
    std::string name = sourceFile;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.compare(0, 4, "tst_") == 0)
        name.erase(0, 4);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    topics()[name] = run;
    return int(topics().size());
}

int main(int argc, char **argv)
{
    const auto entry = argc >= 2 ? topics().find(argv[1]) : topics().end();
    if (entry == topics().end()) {
        std::fprintf(stderr, "usage: %s TOPIC [QTest options]\ntopics:", argv[0]);
        for (const auto &topic : topics())
            std::fprintf(stderr, " %s", topic.first.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The topic sees the program's name and its own options, as a program of its own would.
    std::vector<char *> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return entry->second(argc - 1, arguments.data());
}
