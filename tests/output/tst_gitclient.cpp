// The git provider on real repositories: status flags from the working tree, the index and an
// upstream that moved ahead; revisions fetched from HEAD and the index; batches that become
// one commit; branches; hostile names; and no credential in what the client reports.

#include "gitfixture.h"
#include "testregistry.h"

#include <QFile>
#include <QTest>

class tst_GitClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void statusFlags_data();
    void statusFlags();
    void statusIsAtHandOnlyAfterAQuery();
    void fetchRevisionReadsHeadAndTheIndex();
    void batchCommitsTheFilesAsOneCommit();
    void failingBatchReportsTheCommand();
    void updatePullsFastForwardOnly();
    void hostileNamesAreTakenLiterally();
    void wildcardCharactersNameOneFile_data();
    void wildcardCharactersNameOneFile();
    void branchesCreateSwitchAndRefuseToDeleteTheCurrentOne();
    void invalidBranchNamesAreRefused_data();
    void invalidBranchNamesAreRefused();
    void identityIsCheckedAndKeptInTheWorkTree_data();
    void identityIsCheckedAndKeptInTheWorkTree();
    void credentialsNeverShowInCommandOrError();
    void repositoryConfigurationStartsNoProgram_data();
    void repositoryConfigurationStartsNoProgram();
    void userSettingsStillApply();
    void repositoryExplorerListing();

private:
    std::unique_ptr<GitFixture> m_repo;
    std::unique_ptr<GitClient> m_client;
};

void tst_GitClient::initTestCase()
{
    // One tree with every state, so that the table reads one status query.
    m_repo = std::make_unique<GitFixture>();
    QVERIFY(m_repo->ok);
    for (const char *name : {"clean.c",
                             "modified.c",
                             "deleted.c",
                             "staged.c",
                             "conflict.c",
                             "behind.c",
                             "sub/deep.c",
                             "moved.c",
                             "panel.c",
                             "my panel.c"})
        QVERIFY(m_repo->write(QString::fromLatin1(name), QByteArray("one\n")));
    QVERIFY(m_repo->commitAll());

    // conflict.c: both sides change the same line; both.c: both sides add it.
    QVERIFY(m_repo->advanceUpstream(QStringLiteral("conflict.c"), "theirs\n"));
    QVERIFY(m_repo->advanceUpstream(QStringLiteral("both.c"), "theirs\n"));
    QVERIFY(m_repo->write(QStringLiteral("conflict.c"), "ours\n"));
    QVERIFY(m_repo->write(QStringLiteral("both.c"), "ours\n"));
    QVERIFY(!m_repo->git({"add", "both.c"}).isNull());
    QVERIFY(!m_repo->git({"commit", "-q", "-am", "ours"}).isNull());
    QVERIFY(!m_repo->git({"fetch", "-q"}).isNull());
    gitIn(m_repo->root, {"merge", "-q", "origin/main"}); // fails with the conflict
    QVERIFY(m_repo->git({"ls-files", "-u"}).contains("conflict.c"));
    QVERIFY(m_repo->git({"status", "--porcelain"}).contains("AA both.c"));

    QVERIFY(m_repo->write(QStringLiteral("modified.c"), "two\n"));
    QVERIFY(QFile::remove(m_repo->path(QStringLiteral("deleted.c"))));
    QVERIFY(m_repo->write(QStringLiteral("added.c"), "new\n"));
    QVERIFY(!m_repo->git({"add", "added.c"}).isNull());
    QVERIFY(m_repo->write(QStringLiteral("untracked.c"), "x\n"));
    QVERIFY(!m_repo->git({"mv", "moved.c", "moved-here.c"}).isNull());
    // A rename record carries the old name after the new one; "my panel.c" read as a record of
    // its own would be "panel.c" with the code "my".
    QVERIFY(m_repo->write(QStringLiteral("panel.c"), "two\n"));
    QVERIFY(!m_repo->git({"mv", "my panel.c", "panels.c"}).isNull());
    QVERIFY(m_repo->git({"status", "--porcelain"}).contains("R  \"my panel.c\" -> panels.c"));

    m_client = m_repo->connectedClient();
    QVERIFY(m_client);
    QCOMPARE(m_client->repositoryRoot(), QFile::encodeName(m_repo->root));
}

void tst_GitClient::statusFlags_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("headRevision");

    QTest::newRow("clean") << "clean.c" << 0x1 << "HEAD";
    QTest::newRow("modified") << "modified.c" << (0x1 | 0x4) << "HEAD";
    QTest::newRow("deleted") << "deleted.c" << (0x1 | 0x20) << "HEAD";
    QTest::newRow("added") << "added.c" << (0x1 | 0x40) << "HEAD";
    QTest::newRow("conflict") << "conflict.c" << (0x1 | 0x8 | 0x10) << ":3";
    QTest::newRow("both added") << "both.c" << (0x1 | 0x8 | 0x10) << ":3";
    QTest::newRow("untracked") << "untracked.c" << 0 << "";
    QTest::newRow("in a folder") << "sub/deep.c" << 0x1 << "HEAD";
    QTest::newRow("renamed away") << "moved.c" << (0x1 | 0x20) << "HEAD";
    QTest::newRow("renamed away, with a blank in its name")
            << "my panel.c" << (0x1 | 0x20) << "HEAD";
    QTest::newRow("renamed") << "panels.c" << (0x1 | 0x4) << "HEAD";
    QTest::newRow("modified, named like a rename's old name") << "panel.c" << (0x1 | 0x4) << "HEAD";
}

void tst_GitClient::statusFlags()
{
    QFETCH(QString, path);
    QFETCH(int, flags);
    QFETCH(QString, headRevision);
    QVERIFY(m_client->queryStatus(QFile::encodeName(path)));
    ProviderFileStatus status;
    QVERIFY(m_client->fileStatus(QFile::encodeName(path), &status));
    QCOMPARE(status.flags, flags);
    QCOMPARE(status.headRevision, headRevision);
}

void tst_GitClient::statusIsAtHandOnlyAfterAQuery()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.write(QStringLiteral("behind.c"), "1\n"));
    QVERIFY(repo.commitAll());
    QVERIFY(repo.advanceUpstream(QStringLiteral("behind.c"), "2\n"));
    auto client = repo.connectedClient();
    QVERIFY(client);
    QVERIFY(!client->fileStatus("a.c", nullptr));

    // Behind upstream only once a fetch told the tree about it.
    QVERIFY(client->queryStatus("a.c"));
    ProviderFileStatus status;
    QVERIFY(client->fileStatus("behind.c", &status));
    QCOMPARE(status.flags, 0x1);
    QVERIFY(client->runExtraCommand(QStringLiteral("Fetch")));
    QVERIFY(client->queryStatus("a.c"));
    QVERIFY(client->fileStatus("behind.c", &status));
    QCOMPARE(status.flags, 0x1 | 0x8);
    QCOMPARE(status.headRevision, QStringLiteral("@{upstream}"));
    QVERIFY(client->fileStatus("a.c", &status));
    QCOMPARE(status.flags, 0x1);

    // A file that left the tree loses its status at the next query.
    QVERIFY(!repo.git({"rm", "-q", "a.c"}).isNull());
    QVERIFY(!repo.git({"commit", "-q", "-m", "gone"}).isNull());
    QVERIFY(client->queryStatus("behind.c"));
    QVERIFY(client->fileStatus("a.c", &status));
    QCOMPARE(status.flags, 0);

    client->purgeStatus();
    QVERIFY(!client->fileStatus("a.c", nullptr));
}

void tst_GitClient::fetchRevisionReadsHeadAndTheIndex()
{
    QTemporaryDir out;
    const QString head = out.filePath(QStringLiteral("head"));
    const QString index = out.filePath(QStringLiteral("index"));
    QVERIFY(m_client->fetchRevision("modified.c", "HEAD", QFile::encodeName(head)));
    QCOMPARE(readBytes(head), QByteArray("one\n"));
    QVERIFY(m_client->fetchRevision("added.c", "", QFile::encodeName(index)));
    QCOMPARE(readBytes(index), QByteArray("new\n"));
    QVERIFY(m_client->fetchRevision("conflict.c", ":3", QFile::encodeName(index)));
    QCOMPARE(readBytes(index), QByteArray("theirs\n"));

    QVERIFY(!m_client->fetchRevision("untracked.c", "HEAD", QFile::encodeName(head)));
    QVERIFY(m_client->lastCommand().startsWith(QStringLiteral("git cat-file")));
    QVERIFY(!m_client->lastError().isEmpty());
    QCOMPARE(readBytes(head), QByteArray("one\n")); // the failed fetch left the copy alone
}

void tst_GitClient::batchCommitsTheFilesAsOneCommit()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.write(QStringLiteral("b.c"), "b\n"));
    QVERIFY(repo.write(QStringLiteral("c.c"), "c\n"));
    QVERIFY(repo.commitAll());
    QVERIFY(repo.write(QStringLiteral("a.c"), "a2\n"));
    QVERIFY(repo.write(QStringLiteral("b.c"), "b2\n"));
    QVERIFY(repo.write(QStringLiteral("c.c"), "c2\n"));
    auto client = repo.connectedClient();
    QVERIFY(client->beginBatch());
    QVERIFY(client->commit("a.c", "two files"));
    QVERIFY(client->commit("b.c", "two files"));
    QVERIFY(client->endBatch());
    QCOMPARE(repo.git({"log", "--format=%s"}), QByteArray("two files\nfiles\n"));
    QCOMPARE(repo.git({"show", "--name-only", "--format="}), QByteArray("a.c\nb.c\n"));
    QCOMPARE(repo.git({"status", "--porcelain"}), QByteArray(" M c.c\n"));
}

void tst_GitClient::failingBatchReportsTheCommand()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.commitAll());
    QVERIFY(repo.write(QStringLiteral("a.c"), "b\n"));
    QVERIFY(repo.write(QStringLiteral(".git/hooks/pre-commit"),
                       "#!/bin/sh\necho refused >&2\nexit 1\n"));
    QVERIFY(QFile::setPermissions(repo.path(QStringLiteral(".git/hooks/pre-commit")),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
    auto client = repo.connectedClient();
    QVERIFY(client->beginBatch());
    QVERIFY(client->commit("a.c", ""));
    QVERIFY(!client->endBatch());
    QVERIFY(client->lastCommand().startsWith(QStringLiteral("git commit")));
    QVERIFY(client->lastError().contains(QStringLiteral("refused")));
    QCOMPARE(repo.git({"status", "--porcelain"}), QByteArray(" M a.c\n"));
}

void tst_GitClient::updatePullsFastForwardOnly()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "1\n"));
    QVERIFY(repo.commitAll());
    QVERIFY(repo.advanceUpstream(QStringLiteral("a.c"), "2\n"));
    auto client = repo.connectedClient();
    QVERIFY(client->update("a.c"));
    QCOMPARE(readBytes(repo.path(QStringLiteral("a.c"))), QByteArray("2\n"));

    // Diverged histories are not merged behind the user's back.
    QVERIFY(repo.advanceUpstream(QStringLiteral("a.c"), "3\n"));
    QVERIFY(repo.write(QStringLiteral("b.c"), "local\n"));
    QVERIFY(!repo.git({"add", "b.c"}).isNull());
    QVERIFY(!repo.git({"commit", "-q", "-m", "local"}).isNull());
    QVERIFY(!client->update("a.c"));
    QCOMPARE(client->lastCommand(), QStringLiteral("git pull --ff-only"));
    QCOMPARE(readBytes(repo.path(QStringLiteral("a.c"))), QByteArray("2\n"));
}

void tst_GitClient::hostileNamesAreTakenLiterally()
{
    GitFixture repo(QStringLiteral("my wörk trée"));
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("keep.c"), "keep\n"));
    QVERIFY(repo.write(QStringLiteral("*.c"), "star\n"));
    QVERIFY(repo.commitAll());
    auto client = repo.connectedClient();
    QVERIFY(client);

    const QByteArray dash = "-rf";
    const QByteArray spaced = QStringLiteral("dïr ä/b c.txt").toUtf8();
    QVERIFY(repo.write(QString::fromLatin1(dash), "dash\n"));
    QVERIFY(repo.write(QString::fromUtf8(spaced), "spaced\n"));
    QVERIFY(client->add(dash));
    QVERIFY(client->add(spaced));
    QVERIFY(client->queryStatus(spaced));
    QVERIFY(client->queryStatus(dash));
    ProviderFileStatus status;
    QVERIFY(client->fileStatus(dash, &status));
    QCOMPARE(status.flags, 0x1 | 0x40);
    QVERIFY(client->fileStatus(spaced, &status));
    QCOMPARE(status.flags, 0x1 | 0x40);
    QVERIFY(client->commit(dash, "dash"));
    QVERIFY(client->commit(spaced, "spaced"));

    // "*.c" names one file, not a pattern: reverting it leaves keep.c alone.
    QVERIFY(repo.write(QStringLiteral("*.c"), "changed\n"));
    QVERIFY(repo.write(QStringLiteral("keep.c"), "changed\n"));
    QVERIFY(client->revert("*.c"));
    QCOMPARE(readBytes(repo.path(QStringLiteral("*.c"))), QByteArray("star\n"));
    QCOMPARE(readBytes(repo.path(QStringLiteral("keep.c"))), QByteArray("changed\n"));

    QVERIFY(client->remove(dash));
    QVERIFY(!QFileInfo::exists(repo.path(QStringLiteral("-rf"))));
    QVERIFY(QFileInfo::exists(repo.path(QStringLiteral("keep.c"))));
}

void tst_GitClient::wildcardCharactersNameOneFile_data()
{
    // A file whose name is a wildcard that also matches its neighbour's name; the codes are
    // git's own short status of each file afterwards.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("neighbour");
    QTest::addColumn<QByteArray>("nameCode");
    QTest::addColumn<QByteArray>("neighbourCode");
    QTest::newRow("remove") << "remove"
                            << "x[1].c"
                            << "x1.c" << QByteArray("D ") << QByteArray();
    QTest::newRow("add") << "add"
                         << "a[1].c"
                         << "a1.c" << QByteArray("A ") << QByteArray("??");
    QTest::newRow("commit") << "commit"
                            << "c[1].c"
                            << "c1.c" << QByteArray() << QByteArray("M ");
    QTest::newRow("revert") << "revert"
                            << "r[1].c"
                            << "r1.c" << QByteArray() << QByteArray("M ");
    QTest::newRow("revert an added file") << "revert added"
                                          << "n[1].c"
                                          << "n1.c" << QByteArray("??") << QByteArray("A ");
}

void tst_GitClient::wildcardCharactersNameOneFile()
{
    QFETCH(QString, operation);
    QFETCH(QString, name);
    QFETCH(QString, neighbour);
    QFETCH(QByteArray, nameCode);
    QFETCH(QByteArray, neighbourCode);
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("base.c"), "base\n"));
    const bool inHead = operation != QLatin1String("add") && operation != "revert added";
    if (inHead) {
        QVERIFY(repo.write(name, "one\n"));
        QVERIFY(repo.write(neighbour, "one\n"));
    }
    QVERIFY(repo.commitAll());
    auto client = repo.connectedClient();
    QVERIFY(client);
    const QByteArray path = QFile::encodeName(name);
    if (operation == QLatin1String("remove")) {
        QVERIFY(client->remove(path));
    } else {
        QVERIFY(repo.write(name, "two\n"));
        QVERIFY(repo.write(neighbour, "two\n"));
        // Both staged, each by its literal name.
        if (operation != QLatin1String("add")) {
            QVERIFY(!repo.git({"add", "--", QStringLiteral(":(literal)") + name}).isNull());
            QVERIFY(!repo.git({"add", "--", QStringLiteral(":(literal)") + neighbour}).isNull());
        }
        if (operation == QLatin1String("add"))
            QVERIFY(client->add(path));
        else if (operation == QLatin1String("commit"))
            QVERIFY(client->commit(path, "one file"));
        else
            QVERIFY(client->revert(path));
    }
    // The short status of one file, read with a literal pathspec.
    const auto code = [&repo](const QString &file) {
        const QByteArray status = repo.git({"status",
                                            "--porcelain=v1",
                                            "--untracked-files=all",
                                            "--",
                                            QStringLiteral(":(literal)") + file});
        return status.left(2);
    };
    QCOMPARE(code(name), nameCode);
    QCOMPARE(code(neighbour), neighbourCode);
    QVERIFY(QFileInfo::exists(repo.path(neighbour)));
}

void tst_GitClient::branchesCreateSwitchAndRefuseToDeleteTheCurrentOne()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.commitAll());
    auto client = repo.connectedClient();
    QStringList names;
    QCOMPARE(client->branches(names), QStringLiteral("main"));
    QCOMPARE(names, QStringList{QStringLiteral("main")});

    QVERIFY(client->createBranch("feature"));
    QVERIFY(client->switchBranch("feature"));
    QCOMPARE(client->branches(names), QStringLiteral("feature"));
    QCOMPARE(names, (QStringList{QStringLiteral("feature"), QStringLiteral("main")}));

    QVERIFY(!client->deleteBranch("feature"));
    QVERIFY(client->lastCommand().startsWith(QStringLiteral("git branch -d")));
    QVERIFY(client->lastError().contains(QStringLiteral("feature")));
    QVERIFY(client->switchBranch("main"));
    QVERIFY(client->deleteBranch("feature"));
    QCOMPARE(client->branches(names), QStringLiteral("main"));
    QCOMPARE(names, QStringList{QStringLiteral("main")});
}

void tst_GitClient::invalidBranchNamesAreRefused_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("option") << QByteArray("-D");
    QTest::newRow("double dot") << QByteArray("a..b");
    QTest::newRow("blank") << QByteArray("a b");
}

void tst_GitClient::identityIsCheckedAndKeptInTheWorkTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("plain") << "Ada Tester"
                           << "ada@example.invalid" << QByteArray("Ada Tester|ada@example.invalid");
    QTest::newRow("blanks around") << "  Ada  "
                                   << " a@b.invalid " << QByteArray("Ada|a@b.invalid");
    QTest::newRow("non-ASCII") << QStringLiteral("Zoë Ørsted") << "z@b.invalid"
                               << QByteArray("Zo\xc3\xab \xc3\x98rsted|z@b.invalid");
    QTest::newRow("option-like name") << "--global"
                                      << "a@b.invalid" << QByteArray("--global|a@b.invalid");
    QTest::newRow("empty name") << "  "
                                << "a@b.invalid" << QByteArray();
    QTest::newRow("line break") << "Ada\n[core]\n\tfsmonitor = evil"
                                << "a@b.invalid" << QByteArray();
    QTest::newRow("angle brackets") << "Ada <x>"
                                    << "a@b.invalid" << QByteArray();
    QTest::newRow("empty email") << "Ada"
                                 << "" << QByteArray();
    QTest::newRow("blank in email") << "Ada"
                                    << "a b@c.invalid" << QByteArray();
}

void tst_GitClient::identityIsCheckedAndKeptInTheWorkTree()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QByteArray, stored);
    m_repo->git({"config", "--local", "user.name", "Before"});
    m_repo->git({"config", "--local", "user.email", "before@example.invalid"});
    const bool ok = m_client->setIdentity(name, email);
    QCOMPARE(ok, !stored.isEmpty());
    const QByteArray now = m_repo->git({"config", "--local", "user.name"}).trimmed() + '|'
                           + m_repo->git({"config", "--local", "user.email"}).trimmed();
    QCOMPARE(now, stored.isEmpty() ? QByteArray("Before|before@example.invalid") : stored);
    if (!ok)
        QVERIFY(!m_client->lastError().isEmpty());
    QVERIFY(!m_client->identityMissing());
    m_repo->git({"config", "--local", "user.name", "Test"});
    m_repo->git({"config", "--local", "user.email", "test@example.invalid"});
}

void tst_GitClient::invalidBranchNamesAreRefused()
{
    QFETCH(QByteArray, name);
    QVERIFY(!m_client->createBranch(name));
    QVERIFY(!m_client->lastError().isEmpty());
    QVERIFY(!m_client->deleteBranch(name));
    QStringList names;
    m_client->branches(names);
    QVERIFY(!names.contains(QString::fromUtf8(name)));
}

void tst_GitClient::credentialsNeverShowInCommandOrError()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.commitAll());
    QVERIFY(!repo.git({"remote",
                       "set-url",
                       "origin",
                       "http://someone:urlsecret@127.0.0.1:9/repo.git"})
                     .isNull());
    auto client = std::make_unique<GitClient>();
    QList<QByteArray> information;
    QVERIFY(client->claimsDirectory(QFile::encodeName(repo.root), information));
    QVERIFY(!information.value(1).contains("urlsecret"));
    QVERIFY(client->connect(SourceControlLogin{"someone", "loginsecret"}, information));
    QVERIFY(!client->runExtraCommand(QStringLiteral("Fetch")));
    const QString shown = client->lastCommand() + client->lastError()
                          + SourceControl::instance().registry().takeOutput().join('\n');
    QVERIFY2(!shown.isEmpty(), "the failure is reported");
    QVERIFY2(!shown.contains(QStringLiteral("secret")), qPrintable(shown));
    QCOMPARE(GitClient::redactCredentials(QStringLiteral("see https://u:p@host/x and ssh://h/y")),
             QStringLiteral("see https://host/x and ssh://h/y"));
}

namespace {

// A script that leaves a marker file when it runs, then passes its input through (a filter)
// or fails at once (so that nothing waits on it where it runs in spite of the guards).
QString markingScript(const QString &folder, const QString &marker, bool filter = false)
{
    const QString path = QDir(folder).filePath(QStringLiteral("marking-script"));
    writeBytes(path,
               "#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\n"
                       + (filter ? "cat\n" : "exit 1\n"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

void tst_GitClient::repositoryConfigurationStartsNoProgram_data()
{
    // Settings written into the repository's own .git/config; "SCRIPT" stands for a program
    // that leaves a marker, "HOOKS" for a folder of hooks that each run it.
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QByteArray>("attributes");
    QTest::newRow("fsmonitor") << QStringList{"core.fsmonitor=SCRIPT"} << QByteArray();
    QTest::newRow("hooks path") << QStringList{"core.hooksPath=HOOKS"} << QByteArray();
    QTest::newRow("ssh command") << QStringList{"core.sshCommand=SCRIPT",
                                                "remote.origin.url=ssh://git.invalid/r"}
                                 << QByteArray();
    QTest::newRow("upload pack") << QStringList{"remote.origin.uploadpack=SCRIPT"} << QByteArray();
    QTest::newRow("external diff") << QStringList{"diff.external=SCRIPT"} << QByteArray();
    QTest::newRow("textconv") << QStringList{"diff.conv.textconv=SCRIPT"}
                              << QByteArray("* diff=conv\n");
    QTest::newRow("clean filter") << QStringList{"filter.mark.clean=SCRIPT",
                                                 "filter.mark.smudge=SCRIPT"}
                                  << QByteArray("* filter=mark\n");
    QTest::newRow("filter process")
            << QStringList{"filter.mark.process=SCRIPT"} << QByteArray("* filter=mark\n");
    QTest::newRow("pager") << QStringList{"core.pager=SCRIPT", "pager.status=SCRIPT"}
                           << QByteArray();
    QTest::newRow("signing program")
            << QStringList{"gpg.program=SCRIPT", "commit.gpgSign=true"} << QByteArray();
    QTest::newRow("included file") << QStringList{"include.path=INCLUDED"} << QByteArray();
}

void tst_GitClient::repositoryConfigurationStartsNoProgram()
{
    QFETCH(QStringList, settings);
    QFETCH(QByteArray, attributes);
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.write(QStringLiteral("b.c"), "b\n"));
    QVERIFY(repo.commitAll());
    QVERIFY(repo.advanceUpstream(QStringLiteral("b.c"), "upstream\n"));
    QVERIFY(!repo.git({"fetch", "-q"}).isNull());

    const QString marker = repo.path(QStringLiteral("../marker"));
    const QString script = markingScript(repo.path(QStringLiteral("..")), marker);
    const QString hooks = repo.path(QStringLiteral("../hooks"));
    QVERIFY(QDir().mkpath(hooks));
    for (const char *hook : {"pre-commit",
                             "commit-msg",
                             "post-commit",
                             "post-index-change",
                             "post-checkout",
                             "reference-transaction",
                             "pre-auto-gc"})
        QVERIFY(QFile::link(script, QDir(hooks).filePath(QString::fromLatin1(hook))));
    const QString included = repo.path(QStringLiteral("../included"));
    QVERIFY(writeBytes(included, "[core]\n\tfsmonitor = " + QFile::encodeName(script) + "\n"));
    for (QString setting : settings) {
        setting.replace(QStringLiteral("SCRIPT"), script)
                .replace(QStringLiteral("HOOKS"), hooks)
                .replace(QStringLiteral("INCLUDED"), included);
        const int equals = setting.indexOf(QLatin1Char('='));
        QVERIFY(!repo.git({"config", setting.left(equals), setting.mid(equals + 1)}).isNull());
    }
    if (!attributes.isEmpty())
        QVERIFY(writeBytes(repo.path(QStringLiteral(".git/info/attributes")), attributes));
    QVERIFY(!QFileInfo::exists(marker));

    auto client = repo.connectedClient();
    QVERIFY(client);
    QVERIFY(repo.write(QStringLiteral("a.c"), "changed\n"));
    QVERIFY(repo.write(QStringLiteral("new.c"), "new\n"));
    client->queryStatus("a.c");
    client->queryStatus("b.c");
    client->add("new.c");
    client->commit("new.c", "new");
    client->revert("a.c");
    client->refreshDirectory(QFile::encodeName(repo.root));
    client->runExtraCommand(QStringLiteral("Fetch"));
    client->runExtraCommand(QStringLiteral("Status"));
    client->runExtraCommand(QStringLiteral("Log"));
    client->update("b.c");
    QVERIFY2(!QFileInfo::exists(marker), "a program the repository named ran");
}

void tst_GitClient::userSettingsStillApply()
{
    // The user's own filter runs where the repository names another program for it.
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.commitAll());
    const QString home = repo.path(QStringLiteral("../home"));
    QVERIFY(QDir().mkpath(home));
    const QString userMarker = repo.path(QStringLiteral("../user-marker"));
    const QString userScript = markingScript(home, userMarker, true);
    // git runs a filter through the shell: the paths are quoted for it, so that a folder with
    // blanks in its name holds them.
    QVERIFY(writeBytes(QDir(home).filePath(QStringLiteral(".gitconfig")),
                       "[filter \"mark\"]\n\tclean = '" + QFile::encodeName(userScript) + "'\n"));
    const QString marker = repo.path(QStringLiteral("../marker"));
    const QString script = markingScript(repo.path(QStringLiteral("..")), marker);
    QVERIFY(!repo.git({"config", "filter.mark.clean", "'" + script + "'"}).isNull());
    QVERIFY(writeBytes(repo.path(QStringLiteral(".git/info/attributes")), "* filter=mark\n"));

    auto client = repo.connectedClient();
    QVERIFY(client);
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    QVERIFY(repo.write(QStringLiteral("new.c"), "new\n"));
    const bool added = client->add("new.c");
    qputenv("HOME", oldHome);
    QVERIFY(added);
    QVERIFY(QFileInfo::exists(userMarker));
    QVERIFY(!QFileInfo::exists(marker));
}

void tst_GitClient::repositoryExplorerListing()
{
    const QByteArray root = m_client->repositoryRoot();
    int count = 0;
    QVERIFY(m_client->listDirectory(root, true, count));
    QCOMPARE(count, 1);
    QCOMPARE(m_client->nextName(), QByteArray("sub"));
    QVERIFY(m_client->nextName().isNull());
    QVERIFY(m_client->listDirectory(root + "/sub", false, count));
    QCOMPARE(count, 1);
    QCOMPARE(m_client->nextName(), QByteArray("deep.c"));
    // The files of the root are its own, not those of its folders.
    QVERIFY(m_client->listDirectory(root, false, count));
    QByteArrayList files;
    for (QByteArray name = m_client->nextName(); !name.isNull(); name = m_client->nextName())
        files << name;
    QVERIFY(files.contains("clean.c"));
    QCOMPARE(files.count("conflict.c"), 1);
    QVERIFY2(!files.join(' ').contains('/'), files.join(' ').constData());

    QVERIFY(m_client->makeDirectory(root + "/sub", "new folder"));
    QVERIFY(m_client->listDirectory(root + "/sub", true, count));
    QCOMPARE(m_client->nextName(), QByteArray("new folder"));
    QVERIFY(!m_client->makeDirectory(root + "/sub", "../escape"));
    QVERIFY(!m_client->makeDirectory(root + "/sub", "new folder"));
    QVERIFY(!m_client->listDirectory("/etc", true, count));
    QVERIFY(!m_client->listDirectory(root + "/.git", true, count));
}

QTEST_MAIN(tst_GitClient)
#include "tst_gitclient.moc"
