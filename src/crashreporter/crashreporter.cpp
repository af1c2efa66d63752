/*
 * Builds the crash dialog, composes the report text and decides when the dump and the version file
 * beside it are deleted. The constructor lays out the apology, the description box and two
 * buttons; describeEarlierRun can reword the apology before the dialog runs. Sending goes through
 * composeReport, which joins the system information, the user's words and what captureCrashReport
 * makes of the dump, and then through sendCrashReportMail. After a failed mail the dump stays on
 * disk. Both buttons end the dialog with result 0.
 */
#include "crashreporter/crashreporter.h"

#include "crashreporter/dumpprocessing.h"
#include "crashreporter/reportmail.h"
#include "crashreporter/reportmailsettings.h"
#include "crashreporter/symbolarchive.h"
#include "crashreporter/systeminformation.h"
#include "foundation/directories.h"
#include "foundation/fileutils.h"
#include "foundation/hexception.h"
#include "foundation/productinfo.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellabel.h"
#include "widgets/embeddedimages.h"
#include "widgets/messageboxtitlelabel.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int CriticalLook = 48;

// The dialog's words: what happened (rich text), then what the user may do about it.
QString apologyText(const QString &happened)
{
    // The text is inserted as it is and read as markup, which is why describeEarlierRun escapes
    // the version and the date it passes.
    return QLatin1String("<p>") + happened
           + QLatin1String("</p><p>If you are not using the latest release, please consider "
                           "upgrading as the problem may already<br/>have been fixed.</p><p>"
                           "Clicking <b>Send Error Report</b> will send us details of the crash "
                           "in order to help us fix the problem<br/>in future releases.</p><p>If "
                           "possible, please describe below the steps required to reproduce the "
                           "crash:</p>");
}

// Missing stands for any path that stat fails on, Other for folders, FIFOs, devices and the like.
enum class DumpFile { Missing, Regular, Other };

// Only a regular file is processed: opening a FIFO would wait for a writer for ever.
DumpFile dumpFileKind(const QByteArray &path)
{
    struct stat status;
    // stat follows links, so a link to a regular file counts as Regular.
    if (::stat(path.constData(), &status) != 0)
        return DumpFile::Missing;
    return S_ISREG(status.st_mode) ? DumpFile::Regular : DumpFile::Other;
}

bool isMinidump(const QByteArray &path)
{
    // O_NONBLOCK keeps the open from hanging should a FIFO have taken the file's place since
    // dumpFileKind looked.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    char signature[4];
    // A file shorter than four bytes gives a short read and so does not count as a minidump.
    const bool read = ::read(fd, signature, sizeof signature) == ssize_t(sizeof signature);
    ::close(fd);
    return read && std::memcmp(signature, "MDMP", sizeof signature) == 0;
}

// The dump's file name without its folders and without everything from its first "." on.
QString dumpId(const QByteArray &path)
{
    // Without a "/" lastIndexOf gives -1, so mid(0) keeps the whole name. "/tmp/ab12.x.dmp"
    // becomes "ab12.x.dmp" here and "ab12" after the cut at the first dot.
    QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    const int dot = name.indexOf('.');
    if (dot >= 0)
        name.truncate(dot);
    return QFile::decodeName(name);
}

QString reportGenerationError(const HException &e)
{
    return QLatin1String("Report Generation Error: ") + QString::fromLatin1(e.message)
           + QLatin1Char('\n');
}

} // namespace

CrashReporter::CrashReporter(const QString &dumpPath, QWidget *parent)
    : CrashReporter(QFile::encodeName(dumpPath), parent)
{}

// The parameter hides the member of the same name: in dumpPath(dumpPath) the outer name is the
// member, the inner one the parameter.
CrashReporter::CrashReporter(const QByteArray &dumpPath, QWidget *parent)
    : AmbrelDialog(parent, nullptr, false, nullptr)
    , dumpPath(dumpPath)
    , mailHost(reportMailHost)
    , mailPort(reportMailPort)
{
    setCaption(QStringLiteral("Crash Reporter"));
    createHeader(QStringLiteral("We're Sorry"));
    headerLabel()->setGradient(AmbrelLinearGradient(CriticalLook));
    if (const QPixmap *shield = criticalShieldPixmap())
        headerLabel()->setPixmap(*shield);

    auto *layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(10);
    m_apology = new AmbrelLabel(apologyText(QString::fromLatin1(productTitle())
                                            + QLatin1String(" has encountered a problem and "
                                                            "needs to close.")),
                                mainFrame());
    // The stretch of 100 against the editor's 0 gives spare height to the apology; the editor
    // keeps its fixed height.
    layout->addWidget(m_apology, 100);

    descriptionEdit = new QTextEdit(mainFrame());
    descriptionEdit->setFixedHeight(100);
    layout->addWidget(descriptionEdit, 0);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // The expanding spacer takes the spare width and so pushes both buttons to the right.
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Fixed));
    auto *send = new QPushButton(QStringLiteral("&Send Error Report"), mainFrame());
    connect(send, &QPushButton::clicked, this, &CrashReporter::sendReportClicked);
    row->addWidget(send);
    auto *dontSend = new QPushButton(QStringLiteral("&Don't Send"), mainFrame());
    connect(dontSend, &QPushButton::clicked, this, &CrashReporter::closeClicked);
    row->addWidget(dontSend);
    layout->addLayout(row);
}

CrashReporter::~CrashReporter() = default;

// The suffix follows the full name: "a.dmp" gives "a.dmp.version". That name does not end in
// ".dmp", so CrashDumpQueue::pendingDumps passes it over.
QByteArray CrashReporter::versionFileOf(const QByteArray &dumpPath)
{
    return dumpPath + ".version";
}

// Replaces the constructor's apology, so it has to run before exec, as runCrashDialog does. A
// missing version or dump time shortens the sentence instead of failing.
void CrashReporter::describeEarlierRun()
{
    const QFileInfo dump(QFile::decodeName(dumpPath));
    QString version;
    QFile versionFile(QFile::decodeName(versionFileOf(dumpPath)));
    // A few bytes at most: anything longer is not what the crash handler wrote.
    if (versionFile.open(QIODevice::ReadOnly) && versionFile.size() < 64)
        version = QString::fromLatin1(versionFile.readAll()).trimmed();
    QString run = QString::fromLatin1(productTitle()).toHtmlEscaped();
    if (!version.isEmpty())
        run += QLatin1String(" V") + version.toHtmlEscaped();
    // An empty string marks a dump that is gone; the sentence then ends in "crashed." without a
    // time.
    const QString when = dump.exists()
                                 ? QLocale().toString(dump.lastModified(), QLocale::LongFormat)
                                 : QString();
    m_apology->setText(apologyText(
            QLatin1String("An earlier run of ") + run
            + (when.isEmpty() ? QString() : QLatin1String(" crashed on ") + when.toHtmlEscaped())
            + (when.isEmpty() ? QLatin1String(" crashed.") : QLatin1String("."))));
}

// Unlike closeClicked, leaves the dump and its version file in place.
void CrashReporter::restartClicked()
{
    done(1);
}

void CrashReporter::closeClicked()
{
    // The user declined: the dump is not offered again. Only a minidump is deleted, never
    // another file the command line named.
    if (dumpFileKind(dumpPath) == DumpFile::Regular && isMinidump(dumpPath)) {
        removeSystemFile(dumpPath);
        removeSystemFile(versionFileOf(dumpPath));
    }
    done(0);
}

// Each section is added only when it has text, apart from the system information, which is always
// there. HExceptions thrown while the dump is processed end up as lines under "Errors".
QString CrashReporter::composeReport(bool &dumpExisted)
{
    QString report = composeSystemInformation();
    const QString description = descriptionEdit->toPlainText();
    if (!description.isEmpty()) {
        report += QLatin1String("\nDescription\n-----------\n") + description + QLatin1Char('\n');
    }

    QString crashInfo;
    QString errors;
    QString log;
    const DumpFile kind = dumpFileKind(dumpPath);
    // True for any regular file, even if processing it fails later. sendReportClicked relies on
    // this to delete a dump whose report was mailed.
    dumpExisted = kind == DumpFile::Regular;
    if (dumpExisted) {
        // Set before the capture, which appends, so the ID stays at the head of the section.
        crashInfo = QLatin1String("ID: ") + dumpId(dumpPath) + QLatin1String("\n\n");
        try {
            // Declared outside the inner try blocks, because the capture below uses it even when
            // it was not opened.
            SymbolArchive archive;
            const QString archivePath = installDirectory() + QLatin1String("/bin/symbols.sym");
            // An archive that cannot be used costs the report its function names, never the
            // report itself: the dump is processed as if there were no archive.
            try {
                if (QFileInfo::exists(archivePath))
                    archive.open(archivePath, 0);
                else
                    errors += archivePath + QLatin1String(" not found\n");
            } catch (const HException &e) {
                errors += reportGenerationError(e);
            }
            try {
                captureCrashReport(dumpPath, &archive, crashInfo, log, errors);
            } catch (const HException &e) {
                errors += reportGenerationError(e);
                // The second attempt repeats no text: captureCrashReport appends to the three
                // strings only after processing has returned, and empties its streams at the
                // start. A further HException from this attempt goes to the outer handler, which
                // records it too.
                SymbolArchive none;
                captureCrashReport(dumpPath, &none, crashInfo, log, errors);
            }
        } catch (const HException &e) {
            errors += reportGenerationError(e);
        }
    } else {
        errors += QLatin1String("Dump file '") + QFile::decodeName(dumpPath)
                  + QLatin1String(kind == DumpFile::Missing ? "' does not exist\n"
                                                            : "' is not a regular file\n");
    }

    if (!crashInfo.isEmpty())
        report += QLatin1String("\nCrash Info\n----------\n") + crashInfo;
    if (!errors.isEmpty())
        report += QLatin1String("\nErrors\n------\n") + errors;
    if (!log.isEmpty())
        report += QLatin1String("\nLog\n---\n") + log;
    return report;
}

void CrashReporter::sendReportClicked()
{
    // Whatever goes wrong, the report is sent at most once and the dialog closes.
    try {
        bool dumpExisted = false;
        const QString report = composeReport(dumpExisted);
        // The mail is tried whether or not there was a dump. Files are removed only after it
        // succeeded, so a failed mail leaves the dump for a later offer.
        if (sendCrashReportMail(report, mailPort, mailHost) && dumpExisted) {
            removeSystemFile(dumpPath);
            removeSystemFile(versionFileOf(dumpPath));
        }
    } catch (...) {
    }
    // Outside the try block, so the dialog also closes after an exception.
    done(0);
}
