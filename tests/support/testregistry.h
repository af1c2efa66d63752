#pragma once

// The test topics of one directory are linked into one program: one link and one moc run per
// directory instead of one per topic. Each topic still runs in a process of its own, chosen by
// the program's first argument (testmain.cpp). A test source includes this header, so that its
// QTEST_MAIN or QTEST_GUILESS_MAIN registers the topic's entry instead of defining main.

#include "testdeadlines.h"
#include "testtopics.h"

#include <QTest>

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject) \
    static int runTestTopic_##TestObject(int argc, char *argv[]) \
    { \
        QTEST_MAIN_IMPL(TestObject) \
    } \
    static const int testTopicRegistered_##TestObject \
            = registerTestTopic(__FILE__, runTestTopic_##TestObject);

#undef QTEST_GUILESS_MAIN
#define QTEST_GUILESS_MAIN(TestObject) \
    static int runTestTopic_##TestObject(int argc, char *argv[]) \
    { \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        QCoreApplication app(argc, argv); \
        app.setAttribute(Qt::AA_Use96Dpi, true); \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv); \
    } \
    static const int testTopicRegistered_##TestObject \
            = registerTestTopic(__FILE__, runTestTopic_##TestObject);
