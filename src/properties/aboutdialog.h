#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

// What the about box says of the product; by default the product information's facts.
struct AboutFacts
{
    QString fullName;
    QString versionText;
    QString buildStamp;
    QString buildNumber;
    QString platform; // e.g. "Linux x64"
    QStringList credits;
    QString gnuToolchainVersion;   // empty when the product names none
    QString clangToolchainVersion; // empty when the product names none
    // The tools this environment works with, as found when the box opens: "gcc 12.2.0",
    // "gdb 13.1", "libclang 14.0.6", "Qt 5.15.8", or the tool's name and why it is missing.
    QStringList tools;

    static AboutFacts product();
    // Asks gcc and gdb for their versions (each given waitMs, a few seconds by default, so
    // that the box opens soon), reads the libclang that this process loaded and the Qt it
    // runs on.
    static QStringList probeTools(int waitMs = 3000);
    // The last version number ("12.2.0") of a tool's first "--version" line; empty when none.
    static QString versionIn(const QString &line);
};

// The rich text of the about box.
QString aboutText(const AboutFacts &facts);

// The about box: the product's logo with its name, release, build, platform, credits and
// tool-chain versions over it, and an "OK" button.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr,
                         const AboutFacts &facts = AboutFacts::product());
};
