#pragma once

#include "widgets/ambreldialog.h"

#include <QByteArray>
#include <QString>

class QTextEdit;

// The dialog a user of a failed environment sees: an apology, a box to describe what they
// were doing, and the choice to mail a report of the crash or not.
class AmbrelLabel;

class CrashReporter : public AmbrelDialog
{
    Q_OBJECT

public:
    // The dump path as the command line gave it: the file system's bytes, which need not be
    // valid text in the locale's encoding.
    explicit CrashReporter(const QByteArray &dumpPath, QWidget *parent = nullptr);
    explicit CrashReporter(const QString &dumpPath, QWidget *parent = nullptr);
    ~CrashReporter() override;

    // The report "&Send Error Report" mails: system information, the description, the crash
    // information made from the dump, and the errors and log collected on the way. Sets
    // dumpExisted to whether the dump file was there to be processed. A symbol archive that
    // cannot be used is recorded among the errors, and the dump is processed without it.
    QString composeReport(bool &dumpExisted);

    // Tells the user that the crash was one of an earlier run, not of a program that has just
    // started well: when it happened (the dump's time) and, where the crash handler recorded
    // it beside the dump, the version that crashed.
    void describeEarlierRun();
    // The file beside a dump that holds the version of the program that crashed.
    static QByteArray versionFileOf(const QByteArray &dumpPath);

    // The minidump this dialog reports, as the file system names it.
    QByteArray dumpPath;
    QTextEdit *descriptionEdit = nullptr;
    // Where the report goes: the build's report mail server unless changed.
    QByteArray mailHost;
    int mailPort;

public slots:
    void restartClicked();
    void closeClicked();
    void sendReportClicked();

private:
    AmbrelLabel *m_apology = nullptr;
};
