#include "../support/loopbackpeer.h"
#include "../support/smtpmailbox.h"
#include "sample/crashsamplepaths.h"

#include "crashreporter/crashreporter.h"
#include "crashreporter/symbolarchive.h"
#include "foundation/directories.h"
#include "foundation/productinfo.h"
#include "widgets/messageboxtitlelabel.h"

#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

namespace {

QPushButton *buttonNamed(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestCrashDialog : public QObject
{
    Q_OBJECT

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A fresh minidump of the crashing sample, under the given file name.
    QString makeDump(const QString &name);
    // Clicks "&Send Error Report" and gives the one mail that arrived, line ends as "\n".
    QByteArray sendAndReceive(CrashReporter &dialog);

    QTemporaryDir m_dir;
    QString m_root;
    QString m_masterDump;
    QString m_symbols;
    QString m_archive;
    // One mail server for the whole run: each test looks at what arrived during it.
    std::unique_ptr<SmtpMailbox> m_mailbox;

private slots:
    void initTestCase();
    void init();
    void showsTheApology();
    void reportSections_data();
    void reportSections();
    void symbolizedReport();
    void failedMailKeepsTheDump();
    void closingSendsNothing_data();
    void closingSendsNothing();
};

void TestCrashDialog::initTestCase()
{
    // An installation root of our own: <root>/bin holds the program and the symbol archive.
    m_root = path("install");
    QVERIFY(QDir().mkpath(m_root + "/bin"));
    QVERIFY(writeFile(m_root + "/bin/crashreporter", QByteArray()));
    setApplicationPaths(m_root + "/bin/crashreporter", 1);
    m_root = installDirectory();

    QVERIFY(QDir().mkpath(path("dumps")));
    QProcess sample;
    sample.start(QStringLiteral(CRASH_SAMPLE), {path("dumps")});
    QVERIFY(sample.waitForFinished(30000));
    m_masterDump = QString::fromLocal8Bit(sample.readAllStandardOutput()).trimmed();
    QVERIFY(QFile::exists(m_masterDump));

    QProcess dumpSyms;
    dumpSyms.start(QStringLiteral(DUMP_SYMS), {QStringLiteral(CRASH_SAMPLE)});
    QVERIFY(dumpSyms.waitForFinished(30000));
    m_symbols = path("crashsample.sym");
    QVERIFY(writeFile(m_symbols, dumpSyms.readAllStandardOutput()));
    m_archive = path("symbols.sym");
    QProcess pack;
    pack.start(QStringLiteral(PACK_SYMBOLS), {m_archive, m_symbols});
    QVERIFY(pack.waitForFinished(30000));
    QVERIFY(QFile::exists(m_archive));

    m_mailbox = std::make_unique<SmtpMailbox>();
    QVERIFY(m_mailbox->isReady());
}

void TestCrashDialog::init()
{
    QFile::remove(m_root + "/bin/symbols.sym");
}

QString TestCrashDialog::makeDump(const QString &name)
{
    const QString dump = path("dumps/") + name;
    QFile::remove(dump);
    QFile::copy(m_masterDump, dump);
    return dump;
}

QByteArray TestCrashDialog::sendAndReceive(CrashReporter &dialog)
{
    const int before = m_mailbox->messages().size();
    dialog.mailHost = "127.0.0.1";
    dialog.mailPort = m_mailbox->port();
    dialog.show();
    QTest::mouseClick(buttonNamed(&dialog, QStringLiteral("&Send Error Report")), Qt::LeftButton);
    const QList<QByteArray> messages = m_mailbox->messages();
    if (dialog.isVisible() || dialog.result() != 0 || messages.size() != before + 1)
        return QByteArray("<no single mail, or the dialog stayed open>");
    QByteArray body = bodyOf(messages.last());
    return body.replace("\r\n", "\n");
}

void TestCrashDialog::showsTheApology()
{
    CrashReporter dialog(path("any.dmp"));
    QCOMPARE(dialog.windowTitle(),
             QString::fromLatin1(productTitle()) + " V" + QString::fromLatin1(productVersion())
                     + " - Crash Reporter");
    QVERIFY(dialog.headerLabel());
    QCOMPARE(dialog.headerLabel()->text(), QStringLiteral("We're Sorry"));
    QCOMPARE(dialog.headerLabel()->look.kind(), 48);
    QCOMPARE(dialog.headerLabel()->look.textColor, QColor(Qt::white));
    QVERIFY(!dialog.headerLabel()->picture().isNull());
    QCOMPARE(dialog.descriptionEdit->height(), 100);
    QVERIFY(buttonNamed(&dialog, QStringLiteral("&Send Error Report")));
    QVERIFY(buttonNamed(&dialog, QStringLiteral("&Don't Send")));
    bool apologises = false;
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        apologises = apologises
                     || label->text().startsWith(QLatin1String("<p>") + productTitle()
                                                 + " has encountered a problem");
    }
    QVERIFY(apologises);
    QVERIFY(!dialog.isModal());
}

void TestCrashDialog::reportSections_data()
{
    QTest::addColumn<QString>("dumpName");
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("no dump file")
            << QString() << QByteArray() << QString()
            << QStringList{"\nErrors\n------\nDump file '%dump' does not exist\n"}
            << QStringList{"\nCrash Info\n", "\nLog\n", "\nDescription\n"};
    QTest::newRow("no dump, with a description")
            << QString() << QByteArray() << QStringLiteral("Opened a project.\nIt crashed.")
            << QStringList{"\nDescription\n-----------\nOpened a project.\nIt crashed.\n"
                           "\nErrors\n------\nDump file '%dump' does not exist\n"}
            << QStringList{"\nCrash Info\n", "\nLog\n"};
    QTest::newRow("dump, no symbol archive")
            << QStringLiteral("a.b.c.dmp") << QByteArray() << QString()
            << QStringList{"\nCrash Info\n----------\nID: a\n\nOperating system: ",
                           "\nThread 0 (crashed)\n 0  crashsample + 0x",
                           "\nErrors\n------\n%root/bin/symbols.sym not found\n",
                           "\nLog\n---\n"}
            << QStringList{"\nDescription\n", "writeThroughNull"};
    QTest::newRow("dump, archive that is no symbol archive")
            << QStringLiteral("x.dmp") << QByteArray("PK\3\4 some other file") << QString()
            << QStringList{"\nCrash Info\n----------\nID: x\n\n\nErrors\n------\n"
                           "Report Generation Error: not a symbol file\n"}
            << QStringList{"Operating system: ", "\nLog\n"};
}

void TestCrashDialog::reportSections()
{
    QFETCH(QString, dumpName);
    QFETCH(QByteArray, archive);
    QFETCH(QString, description);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);

    const QString dump = dumpName.isEmpty() ? path("dumps/missing.dmp") : makeDump(dumpName);
    if (!archive.isEmpty())
        QVERIFY(writeFile(m_root + "/bin/symbols.sym", archive));

    CrashReporter dialog(dump);
    dialog.descriptionEdit->setPlainText(description);
    const QString body = QString::fromUtf8(sendAndReceive(dialog));
    QVERIFY2(body.startsWith(QLatin1String("Product: ")), qPrintable(body));
    for (QString text : expected) {
        text.replace(QLatin1String("%dump"), dump).replace(QLatin1String("%root"), m_root);
        QVERIFY2(body.contains(text), qPrintable(body));
    }
    for (const QString &text : absent)
        QVERIFY2(!body.contains(text), qPrintable(text));
    // The mail was accepted, so a dump that was there is gone.
    QVERIFY(!QFile::exists(dump));
}

void TestCrashDialog::symbolizedReport()
{
    QVERIFY(QFile::copy(m_archive, m_root + "/bin/symbols.sym"));
    const QString dump = makeDump(QStringLiteral("symbolized.dmp"));
    // A read-only dump is deleted all the same.
    QFile::setPermissions(dump, QFile::ReadOwner);

    CrashReporter dialog(dump);
    const QString body = QString::fromUtf8(sendAndReceive(dialog));
    // With no description the crash information follows the system block directly.
    QVERIFY2(body.contains(QLatin1String("\n\nCrash Info\n----------\nID: symbolized\n\n")),
             qPrintable(body));
    QVERIFY(!body.contains(QLatin1String("\nDescription\n")));
    QVERIFY(body.contains(QLatin1String("writeThroughNull")));
    QVERIFY(body.contains(QLatin1String("No symbol file at /libc.so.6/")));
    QVERIFY(!body.contains(QLatin1String("not found\n")));
    QVERIFY(!QFile::exists(dump));
}

void TestCrashDialog::failedMailKeepsTheDump()
{
    const QString dump = makeDump(QStringLiteral("kept.dmp"));
    // A server that refuses service at once.
    LoopbackPeer refusing([](LoopbackPeer &peer) { peer.send("554 no service here\r\n"); });
    CrashReporter dialog(dump);
    dialog.mailHost = "127.0.0.1";
    dialog.mailPort = refusing.port();
    dialog.show();
    QTest::mouseClick(buttonNamed(&dialog, QStringLiteral("&Send Error Report")), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    refusing.finish();
    QVERIFY(QFile::exists(dump));
}

void TestCrashDialog::closingSendsNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Don't Send") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window closed") << 2;
}

void TestCrashDialog::closingSendsNothing()
{
    QFETCH(int, how);
    const int before = m_mailbox->messages().size();
    const QString dump = makeDump(QStringLiteral("closed.dmp"));
    CrashReporter dialog(dump);
    dialog.mailHost = "127.0.0.1";
    dialog.mailPort = m_mailbox->port();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (how == 0)
        QTest::mouseClick(buttonNamed(&dialog, QStringLiteral("&Don't Send")), Qt::LeftButton);
    else if (how == 1)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    QTest::qWait(200);
    QCOMPARE(m_mailbox->messages().size(), before);
    QVERIFY(QFile::exists(dump));
}

QTEST_MAIN(TestCrashDialog)
#include "tst_crashdialog.moc"
