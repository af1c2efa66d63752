#pragma once

#include <QByteArray>
#include <QString>

// Mails a report or test message with the build's fixed sender, recipient and subject (the
// product's full name, its version and " Crash Report"). Returns true when the server
// accepted it and false on every failure; it never throws.
bool sendCrashReportMail(const QString &body, int port, const QByteArray &host);

// The subject of every report mail.
QString crashReportSubject();
