// A start whose window is late says what it waits on: here a display that takes the program's
// connection and never answers, as a hung X server would. A display that goes away ends the
// program, without a crash on the way out.
#include "testpaths.h"
#include "testregistry.h"

#include "../support/ambrelrun.h"
#include "../support/xvfbdisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using namespace AmbrelRun;

namespace {

// An X display that takes connections and never says a word: a socket in the abstract
// namespace under the name X clients try first for ":N", listened at but never read.
class SilentDisplay
{
public:
    SilentDisplay()
    {
        for (int number = 700; number < 800 && m_name.isEmpty(); ++number) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0)
                return;
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(number);
            std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
            const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::bind(fd, reinterpret_cast<sockaddr *>(&address), size) == 0
                && ::listen(fd, 8) == 0) {
                m_fd = fd;
                m_name = QStringLiteral(":%1").arg(number);
            } else {
                ::close(fd);
            }
        }
    }
    ~SilentDisplay()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SilentDisplay(const SilentDisplay &) = delete;
    SilentDisplay &operator=(const SilentDisplay &) = delete;

    bool isReady() const { return !m_name.isEmpty(); }
    QString name() const { return m_name; }

private:
    int m_fd = -1;
    QString m_name;
};

} // namespace

class tst_AmbrelStart : public QObject
{
    Q_OBJECT

private slots:
    void aLateWindowSaysWhatTheStartWaitsOn();
    void aDisplayThatGoesAwayEndsTheProgram();
};

void tst_AmbrelStart::aLateWindowSaysWhatTheStartWaitsOn()
{
    SilentDisplay silent;
    QVERIFY(silent.isReady());
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    ProgramRun run(display, home.path());
    QProcessEnvironment environment = run.process().processEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), silent.name());
    run.process().setProcessEnvironment(environment);
    QVERIFY(run.start({}));
    QString said;
    const QString expected = QStringLiteral("waiting on the display connection");
    QDeadlineTimer deadline(childDeadlineMs);
    while (!said.contains(expected) && !deadline.hasExpired()
           && run.process().state() == QProcess::Running) {
        run.process().waitForReadyRead(100);
        said += run.output();
    }
    QVERIFY2(said.contains(QStringLiteral("ambrel: no window after ")), qPrintable(said));
    QVERIFY2(said.contains(expected), qPrintable(said));
    // Still waiting, not ended: the user's own display may yet answer.
    QCOMPARE(run.process().state(), QProcess::Running);
}

void tst_AmbrelStart::aDisplayThatGoesAwayEndsTheProgram()
{
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    ProgramRun run(display, home.path());
    QVERIFY(run.start({}));
    const QString window = run.waitForWindow();
    QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
    display.kill();
    QVERIFY(run.waitForEnd());
    const QString said = run.output();
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 1);
    QVERIFY2(said.contains(QStringLiteral("the display is gone")), qPrintable(said));
    QVERIFY(QDir(run.crashFolder()).entryList({"*.dmp"}, QDir::Files).isEmpty());
}

QTEST_MAIN(tst_AmbrelStart)
#include "tst_ambrelstart.moc"
