#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// What the status bar keeps of the messages it shows: the last message by importance, so that
// a plain message shortly after an error, a warning or a find result does not wipe it out.
// Levels: 0 a note or plain message, 1 a find result, 3 a warning, 4 an error. The clock is
// passed in so that the hold time can be tested.
class StatusMessageKeeper
{
public:
    using Clock = std::function<QDateTime()>;

    explicit StatusMessageKeeper(Clock clock = Clock());

    // Records a shown message of the level: one of level 1 or more always replaces the kept
    // message and restarts the hold time; a plain one only after holdSeconds whole seconds
    // since the last important message (the hold time starts with the first message ever
    // recorded). Nothing while frozen.
    void record(const QString &text, int level, int holdSeconds);
    // Forgets the kept message (the null text).
    void remove() { m_lastMessage = QString(); }

    QString lastMessage() const { return m_lastMessage; }
    int lastLevel() const { return m_lastLevel; }
    bool isFrozen() const { return m_frozen; }
    void setFrozen(bool frozen) { m_frozen = frozen; }

private:
    Clock m_clock;
    QString m_lastMessage;
    int m_lastLevel = 0;
    bool m_frozen = false;
    QDateTime m_lastImportantTime;
};
