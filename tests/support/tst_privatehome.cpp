// Every test program runs in a home of its own: the settings Qt and git would write (the file
// dialog's history, a global git configuration) land in folders made for the run and removed
// after it, never in the home of the user who runs the tests.

#include "privatehome.h"
#include "testregistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// A run started by eachRunHasAFreshHomeRemovedAfter writes its private folder's path here.
constexpr char reportVariable[] = "AMBREL_TEST_REPORT_PRIVATE_FOLDER";

QString privateFolder()
{
    return qEnvironmentVariable(privateHomeVariable);
}

// The home the password database gives the user, whatever HOME says.
QString usersHome()
{
    const passwd *entry = ::getpwuid(::getuid());
    return entry ? QFile::decodeName(entry->pw_dir) : QString();
}

bool isInside(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + '/');
}

} // namespace

class tst_PrivateHome : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void foldersAreTheRunsOwn_data();
    void foldersAreTheRunsOwn();
    void writtenSettingsStayInTheRunsHome_data();
    void writtenSettingsStayInTheRunsHome();
    void childrenSeeTheRunsHome();
    void eachRunHasAFreshHomeRemovedAfter();
};

void tst_PrivateHome::initTestCase()
{
    const QString report = qEnvironmentVariable(reportVariable);
    if (report.isEmpty())
        return;
    // Something to remove at the end, a folder its owner may not enter among it.
    QVERIFY(QDir().mkpath(QDir::home().filePath(QStringLiteral(".config/closed/inner"))));
    QVERIFY(QFile::setPermissions(QDir::home().filePath(QStringLiteral(".config/closed")),
                                  QFileDevice::Permissions()));
    QFile file(report);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QFile::encodeName(privateFolder()));
}

void tst_PrivateHome::foldersAreTheRunsOwn_data()
{
    QTest::addColumn<QString>("variable");
    for (const char *name : {"HOME",
                             "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME",
                             "XDG_CACHE_HOME",
                             "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_PrivateHome::foldersAreTheRunsOwn()
{
    QFETCH(QString, variable);
    const QString folder = qEnvironmentVariable(variable.toLatin1().constData());
    QVERIFY2(isInside(folder, privateFolder()), qPrintable(variable + '=' + folder));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QDir::cleanPath(folder) != QDir::cleanPath(usersHome()));
    if (variable == QLatin1String("XDG_RUNTIME_DIR")) {
        QCOMPARE(QFileInfo(folder).permissions() & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }
}

void tst_PrivateHome::writtenSettingsStayInTheRunsHome_data()
{
    QTest::addColumn<QString>("path");
    // The file dialog keeps its history in Qt's own settings file.
    QTest::newRow("file dialog history")
            << QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    QTest::newRow("application settings") << QSettings().fileName();
    const std::pair<const char *, QStandardPaths::StandardLocation> locations[] = {
            {"config", QStandardPaths::ConfigLocation},
            {"generic config", QStandardPaths::GenericConfigLocation},
            {"data", QStandardPaths::AppDataLocation},
            {"generic data", QStandardPaths::GenericDataLocation},
            {"cache", QStandardPaths::CacheLocation},
            {"generic cache", QStandardPaths::GenericCacheLocation},
            {"runtime", QStandardPaths::RuntimeLocation},
    };
    for (const auto &location : locations)
        QTest::newRow(location.first) << QStandardPaths::writableLocation(location.second);
}

void tst_PrivateHome::writtenSettingsStayInTheRunsHome()
{
    QFETCH(QString, path);
    QVERIFY2(isInside(path, privateFolder()), qPrintable(path));
}

void tst_PrivateHome::childrenSeeTheRunsHome()
{
    // What git reads to find its global configuration, as a program the tests start sees it.
    QProcess child;
    child.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("printf '%s\\n' \"$HOME\" \"$XDG_CONFIG_HOME\" "
                                "\"${GIT_CONFIG_GLOBAL-unset}\"")});
    QVERIFY(child.waitForFinished(childDeadlineMs));
    const QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY2(isInside(lines.at(0), privateFolder()), qPrintable(lines.at(0)));
    QVERIFY2(isInside(lines.at(1), privateFolder()), qPrintable(lines.at(1)));
    QCOMPARE(lines.at(2), QStringLiteral("unset"));
}

void tst_PrivateHome::eachRunHasAFreshHomeRemovedAfter()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString report = work.filePath(QStringLiteral("report"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Started as a program of its own, not as a child of this run that shares its home.
    environment.remove(QString::fromLatin1(privateHomeVariable));
    environment.insert(QString::fromLatin1(reportVariable), report);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("privatehome"), QStringLiteral("foldersAreTheRunsOwn")});
    QVERIFY(run.waitForFinished(childDeadlineMs));
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
             run.readAll().constData());

    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString itsFolder = QFile::decodeName(file.readAll());
    QVERIFY(!itsFolder.isEmpty());
    QVERIFY(itsFolder != privateFolder());
    QVERIFY2(!QFileInfo::exists(itsFolder), qPrintable(itsFolder));
}

QTEST_GUILESS_MAIN(tst_PrivateHome)
#include "tst_privatehome.moc"
