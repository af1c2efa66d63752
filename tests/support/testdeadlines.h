#pragma once

// How long tests wait for what they do not control: a child process to start, answer or end,
// a server to say it listens, a timer to fire. CI machines are loaded (other builds, a stress
// run), so a wait is bounded by a deadline that only a hung peer reaches, never by a window
// sized for an idle machine. A test that passes waits only as long as its peer needs.

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

constexpr int childDeadlineMs = 120000;
constexpr int eventDeadlineMs = 60000;

// QTest's own polling macros give up after five seconds; here they wait as the rest do.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, eventDeadlineMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, eventDeadlineMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, eventDeadlineMs)

// Lets the events come until the condition holds; false when the deadline passed first. For
// the answers given inside a dialog's own loop, where QTRY_VERIFY cannot wait.
inline bool waitFor(const std::function<bool()> &condition, int deadlineMs = eventDeadlineMs)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}
