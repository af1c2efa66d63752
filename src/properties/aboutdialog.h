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

    static AboutFacts product();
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
