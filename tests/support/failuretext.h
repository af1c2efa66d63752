#pragma once

// The message of the HException an action throws, or "(no exception)".

#include "foundation/hexception.h"

#include <QByteArray>

#include <functional>

inline QByteArray failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const HException &e) {
        return e.message;
    }
    return QByteArray("(no exception)");
}
