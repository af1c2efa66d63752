// The source-control core on real git: operation names and options, repository-relative paths,
// the runner's log, dialog, failure boxes and outcomes, the extra commands' output, and the
// lock that waits for the status thread.

#include "../support/boxanswerer.h"
#include "fakeprojectwindow.h"
#include "gitfixture.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/sourcecontrol/sourcecodecontrolmultidialog.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "testregistry.h"
#include "widgets/ambrellineedit.h"
#include "widgets/imagecatalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>

namespace {

// Flattens the log's top-level rows so that a test can compare them with a plain list. An empty or
// "Completed" status leaves the text alone; any other is appended, so the text "Commit complete"
// with the status "Nothing to do" becomes "Commit complete | Nothing to do".
QStringList topLevelTexts(BuildLog *log)
{
    QStringList texts;
    for (Q3ListViewItem *row = log->listView()->firstChild(); row; row = row->nextSibling()) {
        // The cast is unchecked, so this helper may only walk a level where each row is a
        // BuildLogItem. childTexts needs just text(0) and gets by without a cast.
        auto *item = static_cast<BuildLogItem *>(row);
        const QString status = item->statusText();
        texts << (status.isEmpty() || status == QLatin1String("Completed")
                          ? row->text(0)
                          : row->text(0) + QLatin1String(" | ") + item->statusText());
    }
    return texts;
}

// A null group gives an empty list, so callers may pass the result of nextSibling() unchecked and
// let the size comparison fail.
QStringList childTexts(Q3ListViewItem *group)
{
    QStringList texts;
    for (Q3ListViewItem *row = group ? group->firstChild() : nullptr; row; row = row->nextSibling())
        texts << row->text(0);
    return texts;
}

// A client whose status query takes its time, as a big repository's does.
class SlowStatusClient : public GitClient
{
public:
    bool queryStatus(const QByteArray &path) override
    {
        // The sleep comes before the real query, which leaves the test time to look at a thread
        // that is still busy.
        QThread::msleep(300);
        const bool ok = GitClient::queryStatus(path);
        // Set only once the real query has returned, so a reader that sees true knows the query is
        // over and not merely begun.
        finished = true;
        return ok;
    }
    // Atomic because the thread that runs the query writes it while the test's own thread reads
    // it.
    std::atomic<bool> finished{false};
};

// Watches for the confirmation dialog and answers it.
class DialogWatcher
{
public:
    // The polling works because a modal dialog runs an event loop of its own: the ticks arrive
    // while the code under test is still blocked in that dialog, and the answer is given from
    // inside it.
    explicit DialogWatcher(std::function<void(SourceCodeControlMultiDialog *)> answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<SourceCodeControlMultiDialog *>(
                    QApplication::activeModalWidget());
            // A dialog stays the active modal widget for many ticks, so the one already answered
            // is skipped. Without this, shown would count ticks and not dialogs.
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            ++shown;
            m_answer(dialog);
        });
        m_timer.start();
    }
    int shown = 0;

private:
    std::function<void(SourceCodeControlMultiDialog *)> m_answer;
    QTimer m_timer;
    // A QPointer turns null when its dialog is destroyed, so a later dialog that happens to get
    // the same address still counts as a new one.
    QPointer<SourceCodeControlMultiDialog> m_last;
};

// Answers the modal dialogs in order: each step looks at the dialog in front and acts only when
// it is the one it expects, in the state it expects (false otherwise, and it looks again at the
// next tick). Its clicks are queued, so that a dialog it opens meets the next step.
class ModalScript
{
public:
    explicit ModalScript(QList<std::function<bool(QWidget *)>> steps)
        : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *front = QApplication::activeModalWidget();
            // The bound is tested before at(done), so ticks after the last step do nothing. The
            // index moves on only after the step has returned: a step that clicked directly could
            // enter the next dialog's event loop while done still pointed at itself.
            if (front && front->isVisible() && done < m_steps.size() && m_steps.at(done)(front))
                ++done;
        });
        m_timer.start();
    }
    // Both the number of finished steps and the index of the next one. A test compares it with the
    // length of its script, since a step that never matched leaves no other trace here.
    int done = 0;

private:
    QList<std::function<bool(QWidget *)>> m_steps;
    QTimer m_timer;
};

void clickLater(QPushButton *button)
{
    // The button is the context object of the timer, so the click is dropped if the button is
    // destroyed before the event loop gets to it.
    QTimer::singleShot(0, button, &QPushButton::click);
}

// A home folder of git's that knows nobody: no system or global identity, and no guessing one
// from the machine's names (which would work on one machine and not on the next).
class HomeWithoutIdentity
{
public:
    HomeWithoutIdentity()
    {
        // Every variable that is changed below must be in this list, as only listed ones are
        // restored. The author and committer variables would hand git an identity, and
        // GIT_CONFIG_GLOBAL would lead it away from the .gitconfig in HOME.
        for (const char *name : {"HOME",
                                 "GIT_CONFIG_NOSYSTEM",
                                 "EMAIL",
                                 "GIT_AUTHOR_NAME",
                                 "GIT_AUTHOR_EMAIL",
                                 "GIT_COMMITTER_NAME",
                                 "GIT_COMMITTER_EMAIL",
                                 "GIT_CONFIG_GLOBAL"}) {
            // The flag is kept beside the value so that a variable that was set but empty is put
            // back as empty and not removed.
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
        // With useConfigOnly git refuses to make up a name and address and fails the commit
        // instead. The result lands in ok, as a constructor cannot report it; the test has to
        // check it before it relies on this home.
        ok = writeBytes(m_home.filePath(QStringLiteral(".gitconfig")),
                        "[user]\n\tuseConfigOnly = true\n");
    }
    // The body runs before the members are destroyed, so HOME already has its old value when the
    // temporary folder is removed.
    ~HomeWithoutIdentity()
    {
        for (const Saved &saved : qAsConst(m_saved)) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    QByteArray globalConfiguration() const
    {
        QFile file(m_home.filePath(QStringLiteral(".gitconfig")));
        // A file that cannot be opened reads the same as an empty one. That is enough for
        // comparing the content before and after a run.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool ok = false;

private:
    struct Saved
    {
        // Not owned: it points at the string literals of the constructor's list, which live as
        // long as the program.
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    QTemporaryDir m_home;
    QList<Saved> m_saved;
};

} // namespace

class tst_SourceControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void operationNames_data();
    void operationNames();
    void immediateOptionIsNamedByTheOperation();
    void relativePaths_data();
    void relativePaths();
    void statusPictures();

    void nothingToDoLogsWithoutADialog();
    void immediateOptionTicksRowsByVisibility();
    void dialogAnswersDecideTheRun();
    void failingFileShowsBoxAndCancelStops();
    void failedEndBatchIsReported();
    void commitWithoutIdentityShowsGitsWordsAndSetsIt();
    void extraCommandsAddOnlyTheirOwnLines();
    void lockWaitsForTheStatusThreadAndItsResults();

private:
    // Declared so that each member comes after what it leans on. Destruction runs backwards, so
    // the registration goes before the control it points to, and the settings go before their
    // folder, even if cleanup() did not run.
    std::unique_ptr<QTemporaryDir> m_settingsDir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    std::unique_ptr<SourceControl> m_control;
    std::unique_ptr<Service<SourceControl>::Registration> m_registration;
};

void tst_SourceControl::init()
{
    // cleanup() leaves the folder alone, so the folder of the previous test is removed here, by
    // the assignment, when the settings that used it are already gone.
    m_settingsDir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_settingsDir->filePath("a.xml")),
                                                       Path(m_settingsDir->filePath("b.xml")));
    // The global is a plain pointer that owns nothing. It is set before SourceControl is made and
    // cleared in cleanup() before the settings are destroyed, so it does not dangle between tests.
    environmentSettings = m_settings.get();
    m_control = std::make_unique<SourceControl>();
    m_registration = std::make_unique<Service<SourceControl>::Registration>(m_control.get());
}

void tst_SourceControl::cleanup()
{
    // Tests switch these options on, directly or through the dialog's check box, and an option
    // left on would make a later test run without its dialog. The loop uses the pointers
    // unchecked, so each code from 0 to 8 must have a property.
    for (int code = 0; code <= 8; ++code)
        immediateOperationProperty(code)->setBool(false);
    m_registration.reset();
    m_control.reset();
    environmentSettings = nullptr;
    m_settings.reset();
}

// The word holds the operation in its low bits and the options above them: 0x10 is recursive and
// 0x20 immediate. So 0x11 is operation 1, Update, made recursive, and 0x30 is Commit with both
// options, whose action name puts Immediate before Recursive.
void tst_SourceControl::operationNames_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("actionName");
    QTest::newRow("commit") << 0 << "Commit"
                            << "SourceControlCommit";
    QTest::newRow("commit immediate") << 0x20 << "Commit"
                                      << "SourceControlCommitImmediate";
    QTest::newRow("commit both") << 0x30 << "Commit"
                                 << "SourceControlCommitImmediateRecursive";
    QTest::newRow("update recursive") << 0x11 << "Update"
                                      << "SourceControlUpdateRecursive";
    QTest::newRow("resolved") << 7 << "Resolved"
                              << "SourceControlResolved";
    QTest::newRow("get") << 8 << "Get"
                         << "SourceControlGet";
    // A code without an operation has a null name, while its action name is still the bare prefix.
    QTest::newRow("unknown") << 9 << QString() << "SourceControl";
}

void tst_SourceControl::operationNames()
{
    QFETCH(int, word);
    QFETCH(QString, name);
    QFETCH(QString, actionName);
    QCOMPARE(sourceControlOperationName(word), name);
    // QString treats null and empty as equal, so the comparison above cannot tell them apart; this
    // one makes the unknown operation return a null name.
    QCOMPARE(sourceControlOperationName(word).isNull(), name.isNull());
    QCOMPARE(sourceControlActionName(word), actionName);
}

void tst_SourceControl::immediateOptionIsNamedByTheOperation()
{
    EnvironmentPropertyValue *update = immediateOperationProperty(SourceControlUpdate);
    QVERIFY(update);
    QCOMPARE(update->propertyClass()->name(),
             QStringLiteral("Environment/Source Code Control/Immediate Update"));
    // The options are ignored in the lookup: Update with 0x30 added gives the very same property
    // object, so one setting serves all variants of an operation.
    QCOMPARE(immediateOperationProperty(SourceControlUpdate | 0x30), update);
    QCOMPARE(immediateOperationProperty(0)->propertyClass()->name(),
             QStringLiteral("Environment/Source Code Control/Immediate Commit"));
    QVERIFY(!update->toBool());
    // A code outside the known operations gives null, which callers have to expect before they use
    // the result.
    QVERIFY(!immediateOperationProperty(12));
}

void tst_SourceControl::relativePaths_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QString>("relative");
    QTest::newRow("inside") << "/home/u/work"
                            << "/home/u/work/src/a.c" << true << "src/a.c";
    // The comparison ignores case, so "Work" matches "work", but the relative part keeps the
    // spelling of the path: "src/A.c" and not "src/a.c".
    QTest::newRow("root slash, case and doubled slash")
            << "/home/u/Work/"
            << "/home/u/work//src/A.c" << true << "src/A.c";
    QTest::newRow("outside") << "/home/u/work"
                             << "/home/u/other/a.c" << false << QString();
    // The root's text is a prefix of this path, yet "workshop" is another folder: a match has to
    // end at a slash or at the end of the path.
    QTest::newRow("prefix of a longer name") << "/home/u/work"
                                             << "/home/u/workshop/a.c" << false << QString();
    // The root counts as inside, with a null relative path. Callers therefore cannot take a null
    // result for "outside" and must look at the returned bool.
    QTest::newRow("the root itself") << "/home/u/work/"
                                     << "//home/u/work" << true << QString();
    // A file name that begins with a dash comes back as it is, without any escaping, so whoever
    // puts it on a command line has to keep it from being read as an option.
    QTest::newRow("blanks and letters") << "/t/my wörk"
                                        << "/t/my wörk/-rf" << true << "-rf";
}

void tst_SourceControl::relativePaths()
{
    QFETCH(QString, root);
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QFETCH(QString, relative);
    // The marker makes a call that returns true without writing its result fail the comparison.
    // For paths outside the root the result is not looked at.
    QString result = QStringLiteral("untouched");
    QCOMPARE(sourceControlRelativePath(root, path, result), inside);
    if (inside) {
        QCOMPARE(result, relative);
        QCOMPARE(result.isNull(), relative.isNull());
    }
    // Works in place: leading and trailing slashes go and each run of slashes inside shrinks to
    // one.
    QString normal = QStringLiteral("//a///b//");
    normalizeVcsPath(normal);
    QCOMPARE(normal, QStringLiteral("a/b"));
}

void tst_SourceControl::statusPictures()
{
    // Cache keys are compared, so the function must hand out the catalogue's own pixmap and not
    // merely one that looks like it.
    auto picture = [](int state, int flags) {
        SourceControlStatus status;
        status.state = state;
        status.flags = flags;
        return sourceControlStatusPixmap(status).cacheKey();
    };
    QCOMPARE(picture(1, 0x4), vcsPendingPixmap()->cacheKey());
    QCOMPARE(picture(0, 0), vcsRemovedPixmap()->cacheKey());
    QCOMPARE(picture(3, 0), vcsUntrackedPixmap()->cacheKey());
    // From here the flags decide among rows of the same state, and several can be set at once.
    // With 0x4 set, 0x10 gives conflict and 0x40 gives modified; 0x20 alone means missing, but
    // together with 0x40 it means added.
    QCOMPARE(picture(2, 0x14), vcsConflictPixmap()->cacheKey());
    QCOMPARE(picture(2, 0x44), vcsModifiedPixmap()->cacheKey());
    QCOMPARE(picture(2, 0x60), vcsAddedPixmap()->cacheKey());
    QCOMPARE(picture(2, 0x20), vcsMissingPixmap()->cacheKey());
    QCOMPARE(picture(2, 0x1), vcsUpToDatePixmap()->cacheKey());
    // As git status tells them apart, so do the rows: modified, added, untracked and
    // conflicted each look different from the others.
    const QList<QPair<int, int>> states{{2, 0x5}, {2, 0x41}, {3, 0}, {2, 0x15}};
    QList<QImage> looks;
    for (const auto &state : states) {
        SourceControlStatus status;
        status.state = state.first;
        status.flags = state.second;
        looks << sourceControlStatusPixmap(status).toImage();
        // A null image would differ from every real one and so pass the comparison below
        // unnoticed.
        QVERIFY(!looks.last().isNull());
    }
    // Starting j after i compares each pair once, and no picture with itself. The message gives
    // the two positions in the states list.
    for (int i = 0; i < looks.size(); ++i) {
        for (int j = i + 1; j < looks.size(); ++j)
            QVERIFY2(looks.at(i) != looks.at(j), qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
    }
}

void tst_SourceControl::nothingToDoLogsWithoutADialog()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.commitAll());
    auto client = repo.connectedClient();
    FakeProjectWindow explorer(client.get(), repo.root);
    explorer.addRows({QStringLiteral("a.c")});
    // No dialog is expected. The watcher is there so that an unexpected one is closed and counted,
    // and the test fails instead of hanging.
    DialogWatcher watcher([](SourceCodeControlMultiDialog *dialog) { dialog->reject(); });

    // The only file is unchanged since its commit, so there is nothing to offer. The call returns
    // false, but it must still restart the window's timer, queue no row and release the lock.
    QVERIFY(!executeSourceControlOperation(
            &explorer, SourceControlCommit, explorer.rows(), immediateOperationProperty(0)));
    QCOMPARE(watcher.shown, 0);
    QCOMPARE(topLevelTexts(m_control->log()),
             (QStringList{QStringLiteral("Add items for Commit"),
                          QStringLiteral("Commit complete | Nothing to do")}));
    QVERIFY(explorer.queued.isEmpty());
    QCOMPARE(explorer.timerStarts, 1);
    QVERIFY(!m_control->lockHeld());
}

void tst_SourceControl::immediateOptionTicksRowsByVisibility()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("shown.c"), "a\n"));
    QVERIFY(repo.write(QStringLiteral("hidden.c"), "a\n"));
    QVERIFY(repo.commitAll());
    QVERIFY(repo.write(QStringLiteral("shown.c"), "b\n"));
    QVERIFY(repo.write(QStringLiteral("hidden.c"), "b\n"));
    auto client = repo.connectedClient();
    m_control->registry().addProvider(QStringLiteral("Git"), std::move(client));
    m_control->registry().select(0);
    // The registry owns the client after the move above, so the local pointer is null here and the
    // client has to be fetched back from the control.
    FakeProjectWindow explorer(m_control->currentClient(), repo.root);
    explorer.addRows({QStringLiteral("shown.c"), QStringLiteral("hidden.c")});
    explorer.row(QStringLiteral("hidden.c"))->setVisible(false);
    EnvironmentPropertyValue *immediate = immediateOperationProperty(SourceControlCommit);
    immediate->setBool(true);
    DialogWatcher watcher([](SourceCodeControlMultiDialog *dialog) { dialog->reject(); });

    // With the option on, the ticks come from the rows' visibility and no dialog asks. Both files
    // are modified, but only shown.c is visible, so it alone is committed and queued, and hidden.c
    // stays modified in the work tree.
    QVERIFY(executeSourceControlOperation(
            &explorer, SourceControlCommit, explorer.rows(), immediate));
    QCOMPARE(watcher.shown, 0);
    QCOMPARE(repo.git({"status", "--porcelain"}), QByteArray(" M hidden.c\n"));
    QCOMPARE(explorer.queued, QList<Q3ListViewItem *>{explorer.row(QStringLiteral("shown.c"))});
    QCOMPARE(topLevelTexts(m_control->log()).last(), QStringLiteral("Commit complete"));
}

void tst_SourceControl::dialogAnswersDecideTheRun()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.write(QStringLiteral("b.c"), "a\n"));
    QVERIFY(repo.commitAll());
    QVERIFY(repo.write(QStringLiteral("a.c"), "b\n"));
    QVERIFY(repo.write(QStringLiteral("b.c"), "b\n"));
    m_control->registry().addProvider(QStringLiteral("Git"), repo.connectedClient());
    m_control->registry().select(0);
    FakeProjectWindow explorer(m_control->currentClient(), repo.root);
    explorer.addRows({QStringLiteral("a.c"), QStringLiteral("b.c")});
    EnvironmentPropertyValue *immediate = immediateOperationProperty(SourceControlCommit);

    // Cancel: nothing runs.
    {
        // The watcher lives only in this block. If it were still polling during the second run, it
        // would reject the dialog that the next watcher is meant to accept.
        DialogWatcher watcher([](SourceCodeControlMultiDialog *dialog) { dialog->reject(); });
        QVERIFY(!executeSourceControlOperation(&explorer, 0, explorer.rows(), immediate));
        QCOMPARE(watcher.shown, 1);
        QCOMPARE(topLevelTexts(m_control->log()).last(), QStringLiteral("Commit cancelled"));
        // Cancelling must not store the dialog's settings, so the option stays off and the next
        // run asks again.
        QVERIFY(!immediate->toBool());
    }
    // Untick b.c, give a comment, and do not show the dialog next time.
    {
        QStringList rowsShown;
        DialogWatcher watcher([&rowsShown](SourceCodeControlMultiDialog *dialog) {
            for (SourceCodeControlMultiDialogCheckBoxItem *row : dialog->rows()) {
                rowsShown << row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|')
                                     + row->text(2);
                if (row->text(0) == QLatin1String("b.c"))
                    row->checked = false;
            }
            // The blanks are there on purpose: the log check below expects the subject "fix a",
            // trimmed and with single spaces.
            dialog->comment()->setText(QStringLiteral("  fix   a  "));
            dialog->showNextTime()->setChecked(false);
            dialog->button(0)->click();
        });
        QVERIFY(executeSourceControlOperation(&explorer, 0, explorer.rows(), immediate));
        QCOMPARE(rowsShown,
                 (QStringList{QStringLiteral("a.c|Modified|") + repo.root + "/a.c",
                              QStringLiteral("b.c|Modified|") + repo.root + "/b.c"}));
    }
    // The check box and the option are opposites: unticking "show next time" turns the immediate
    // option on.
    QVERIFY(immediate->toBool());
    QCOMPARE(repo.git({"log", "-1", "--format=%s"}), QByteArray("fix a\n"));
    QCOMPARE(repo.git({"status", "--porcelain"}), QByteArray(" M b.c\n"));
    QCOMPARE(topLevelTexts(m_control->log()).last(), QStringLiteral("Commit complete"));
}

void tst_SourceControl::failingFileShowsBoxAndCancelStops()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    // The ignore rule is what makes the run fail: git add refuses the two .o files, while ok.c can
    // be added. The .o files also stay out of git status, so the checks below see ok.c alone.
    QVERIFY(repo.write(QStringLiteral(".gitignore"), "*.o\n"));
    QVERIFY(repo.commitAll());
    QVERIFY(repo.write(QStringLiteral("first.o"), "x\n"));
    QVERIFY(repo.write(QStringLiteral("second.o"), "x\n"));
    QVERIFY(repo.write(QStringLiteral("ok.c"), "x\n"));
    m_control->registry().addProvider(QStringLiteral("Git"), repo.connectedClient());
    m_control->registry().select(0);
    FakeProjectWindow explorer(m_control->currentClient(), repo.root);
    explorer.addRows(
            {QStringLiteral("first.o"), QStringLiteral("second.o"), QStringLiteral("ok.c")});
    const int immediateAdd = SourceControlAdd | SourceControlImmediate;
    {
        BoxAnswerer boxes({QStringLiteral("Cancel")});
        // The immediate bit in the word is enough to skip the dialog, so no option is passed.
        // Cancel in the first box ends the run: there is one heading, second.o is not tried, and
        // ok.c is still untracked.
        QVERIFY(!executeSourceControlOperation(&explorer, immediateAdd, explorer.rows(), nullptr));
        QCOMPARE(boxes.headings,
                 QStringList{QStringLiteral("Add failed on ") + repo.root + "/first.o"});
        QVERIFY(boxes.messages.value(0).startsWith(QStringLiteral("Command:<br><br>git add")));
        QVERIFY(boxes.messages.value(0).contains(QStringLiteral("Returned:")));
        QVERIFY(boxes.messages.value(0).contains(QStringLiteral("ignored")));
        QCOMPARE(topLevelTexts(m_control->log()).last(), QStringLiteral("Add cancelled"));
        QCOMPARE(repo.git({"status", "--porcelain"}), QByteArray("?? ok.c\n"));
    }
    {
        // Going on past the failures adds the rest, but the run is not reported as complete.
        BoxAnswerer boxes({QStringLiteral("OK"), QStringLiteral("OK")});
        // first.o and second.o each bring a box, ok.c is then staged, and the log counts 2
        // failures. The return value is false although part of the work was done, so false does
        // not mean that nothing changed.
        QVERIFY(!executeSourceControlOperation(&explorer, immediateAdd, explorer.rows(), nullptr));
        QCOMPARE(boxes.headings.size(), 2);
        QCOMPARE(repo.git({"status", "--porcelain"}), QByteArray("A  ok.c\n"));
        QCOMPARE(topLevelTexts(m_control->log()).last(),
                 QStringLiteral("Add completed with 2 failures"));
    }
}

void tst_SourceControl::failedEndBatchIsReported()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.commitAll());
    QVERIFY(repo.write(QStringLiteral("a.c"), "b\n"));
    const QString hook = repo.path(QStringLiteral(".git/hooks/pre-commit"));
    QVERIFY(writeBytes(hook, "#!/bin/sh\necho hook refused >&2\nexit 1\n"));
    // Git skips a hook that is not executable, and the commit would then succeed.
    QVERIFY(QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_control->registry().addProvider(QStringLiteral("Git"), repo.connectedClient());
    m_control->registry().select(0);
    FakeProjectWindow explorer(m_control->currentClient(), repo.root);
    explorer.addRows({QStringLiteral("a.c")});

    // The failed commit brings the dialog back with git's words; cancelling ends the run.
    QString failure;
    // Starts as true so that the check below fails if the watcher never got to see a dialog.
    bool identityOffered = true;
    DialogWatcher watcher([&](SourceCodeControlMultiDialog *dialog) {
        failure = dialog->failureText()->isHidden() ? QString()
                                                    : dialog->failureText()->toPlainText();
        identityOffered = dialog->identityButton()->isVisible();
        dialog->reject();
    });
    // The immediate option 0x20 skips the opening dialog, so the single dialog counted is the one
    // that comes back after the failure.
    QVERIFY(!executeSourceControlOperation(&explorer, 0x20, explorer.rows(), nullptr));
    QCOMPARE(watcher.shown, 1);
    QVERIFY2(failure.contains(QStringLiteral("hook refused")), qPrintable(failure));
    QVERIFY(!identityOffered);
    const QStringList texts = topLevelTexts(m_control->log());
    QCOMPARE(texts.last(), QStringLiteral("Commit cancelled"));
    // The failure is logged just before the final "Commit cancelled". value() gives an empty
    // string if the log is too short, so the test fails with a message instead of reading out of
    // range.
    const QString failed = texts.value(texts.size() - 2);
    QVERIFY2(failed.startsWith(QStringLiteral("Commit post-multi failed | git commit")),
             qPrintable(failed));
    QVERIFY2(failed.contains(QStringLiteral(" returned hook refused")), qPrintable(failed));
    // The row is queued for a new status even though the commit failed.
    QCOMPARE(explorer.queued.size(), 1);
}

void tst_SourceControl::commitWithoutIdentityShowsGitsWordsAndSetsIt()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.commitAll());
    // The identity goes only after commitAll(), which needs one. Then the changed home below
    // closes the remaining sources, so that the next commit has nobody to sign it.
    QVERIFY(!repo.git({"config", "--unset", "user.name"}).isNull());
    QVERIFY(!repo.git({"config", "--unset", "user.email"}).isNull());
    QVERIFY(repo.write(QStringLiteral("a.c"), "b\n"));
    HomeWithoutIdentity home;
    QVERIFY(home.ok);
    const QByteArray globalBefore = home.globalConfiguration();
    m_control->registry().addProvider(QStringLiteral("Git"), repo.connectedClient());
    m_control->registry().select(0);
    FakeProjectWindow explorer(m_control->currentClient(), repo.root);
    explorer.addRows({QStringLiteral("a.c")});

    QString failure;
    QString commentAfterFailure;
    bool identityOffered = false;
    QString afterIdentity;
    // The steps tell the stages apart by what is visible: no failure text yet, failure text with
    // the identity button, the identity dialog, and then the commit dialog with its button hidden.
    // Between stages a step returns false and is asked again, so these conditions must stay
    // distinct.
    ModalScript script({
            [](QWidget *front) {
                auto *dialog = qobject_cast<SourceCodeControlMultiDialog *>(front);
                if (!dialog || !dialog->failureText()->isHidden())
                    return false;
                dialog->comment()->setText(QStringLiteral("the typed message"));
                clickLater(dialog->button(0));
                return true;
            },
            [&](QWidget *front) {
                auto *dialog = qobject_cast<SourceCodeControlMultiDialog *>(front);
                if (!dialog || dialog->failureText()->isHidden()
                    || dialog->identityButton()->isHidden())
                    return false;
                failure = dialog->failureText()->toPlainText();
                commentAfterFailure = dialog->comment()->text();
                identityOffered = !dialog->identityButton()->isHidden();
                // Saves a picture of the failed commit only when the variable names a file;
                // otherwise the test runs the same without it.
                const QString picture = qEnvironmentVariable("AMBREL_COMMIT_FAILURE_PNG");
                if (!picture.isEmpty())
                    dialog->grab().save(picture);
                clickLater(dialog->identityButton());
                return true;
            },
            [](QWidget *front) {
                auto *identity = qobject_cast<SourceControlIdentityDialog *>(front);
                if (!identity)
                    return false;
                // The blanks around the name must be trimmed before it is stored, as the
                // configuration check below expects it without them.
                identity->name()->setText(QStringLiteral("  Ada Tester "));
                identity->email()->setText(QStringLiteral("ada@example.invalid"));
                clickLater(identity->button(0));
                return true;
            },
            [&](QWidget *front) {
                auto *dialog = qobject_cast<SourceCodeControlMultiDialog *>(front);
                if (!dialog || !dialog->identityButton()->isHidden())
                    return false;
                afterIdentity = dialog->failureText()->toPlainText();
                clickLater(dialog->button(0));
                return true;
            },
    });
    // This one call blocks through all four steps. It returns true because the second press of the
    // button repeats the commit within the same run, now with an identity.
    QVERIFY(executeSourceControlOperation(
            &explorer, SourceControlCommit, explorer.rows(), nullptr));
    QCOMPARE(script.done, 4);
    QVERIFY2(failure.contains(QStringLiteral("Please tell me who you are")), qPrintable(failure));
    QVERIFY2(failure.contains(QStringLiteral("git config --global user.name")),
             qPrintable(failure));
    // The message typed before the failure must still be in the dialog, since the last step
    // accepts it without typing it again.
    QCOMPARE(commentAfterFailure, QStringLiteral("the typed message"));
    QVERIFY(identityOffered);
    QVERIFY2(afterIdentity.contains(QStringLiteral("identity is set")), qPrintable(afterIdentity));
    QCOMPARE(repo.git({"log", "-1", "--format=%an <%ae> %s"}),
             QByteArray("Ada Tester <ada@example.invalid> the typed message\n"));
    QCOMPARE(repo.git({"config", "--local", "user.name"}), QByteArray("Ada Tester\n"));
    QCOMPARE(repo.git({"status", "--porcelain"}), QByteArray(""));
    // Only the work tree learnt the identity.
    QCOMPARE(home.globalConfiguration(), globalBefore);
    QCOMPARE(topLevelTexts(m_control->log()).last(), QStringLiteral("Commit complete"));
}

void tst_SourceControl::extraCommandsAddOnlyTheirOwnLines()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.commitAll(QStringLiteral("first commit")));
    m_control->registry().addProvider(QStringLiteral("Git"), repo.connectedClient());
    m_control->registry().select(0);
    FakeProjectWindow explorer(m_control->currentClient(), repo.root);
    QCOMPARE(m_control->xtraCommands(),
             (QStringList{
                     QStringLiteral("Fetch"), QStringLiteral("Status"), QStringLiteral("Log")}));

    // The same command runs before and after a second commit. The first group must keep its one
    // line, and the second must hold two, newest first, which shows that earlier output is not
    // carried over into a later group.
    m_control->runXtra(QStringLiteral("Log"));
    QVERIFY(repo.write(QStringLiteral("a.c"), "b\n"));
    QVERIFY(repo.commitAll(QStringLiteral("second commit")));
    m_control->runXtra(QStringLiteral("Log"));

    Q3ListViewItem *first = m_control->log()->listView()->firstChild();
    QVERIFY(first && first->nextSibling());
    QCOMPARE(first->text(0), QStringLiteral("Running Log command "));
    QCOMPARE(childTexts(first).size(), 1);
    QVERIFY(childTexts(first).value(0).endsWith(QStringLiteral("first commit")));
    const QStringList second = childTexts(first->nextSibling());
    QCOMPARE(second.size(), 2);
    QVERIFY(second.value(0).endsWith(QStringLiteral("second commit")));
    // The group is closed again after the command, so later log lines do not end up under it.
    QCOMPARE(m_control->log()->groupItem(), nullptr);

    BoxAnswerer boxes({QStringLiteral("OK")});
    // An unknown command shows a box with its name in the heading. BoxAnswerer has to exist before
    // the call, because the box waits for an answer.
    m_control->runXtra(QStringLiteral("Nonsense"));
    QCOMPARE(boxes.headings, QStringList{QStringLiteral("Nonsense failed")});
}

void tst_SourceControl::lockWaitsForTheStatusThreadAndItsResults()
{
    GitFixture repo;
    QVERIFY(repo.ok);
    QVERIFY(repo.write(QStringLiteral("a.c"), "a\n"));
    QVERIFY(repo.commitAll());
    // The fixture's helper makes its own client, so the slow one is connected by hand:
    // claimsDirectory() comes first, and the information list it is given is passed on to
    // connect().
    auto slow = std::make_unique<SlowStatusClient>();
    QList<QByteArray> information;
    QVERIFY(slow->claimsDirectory(QFile::encodeName(repo.root), information));
    QVERIFY(slow->connect(SourceControlLogin(), information));
    // Kept before the move below, which hands the client to the registry. The pointer stays usable
    // as long as the registry holds the client.
    SlowStatusClient *client = slow.get();
    m_control->registry().addProvider(QStringLiteral("Git"), std::move(slow));
    m_control->registry().select(0);
    FakeProjectWindow explorer(client, repo.root);

    // The call returns while the query is still running; the 300 ms sleep keeps it busy long
    // enough for the next two checks.
    QVERIFY(m_control->startStatusQuery("a.c"));
    QVERIFY(!m_control->statusThreadIdle());
    QVERIFY(!m_control->startStatusQuery("a.c")); // one query at a time
    {
        // Taking the lock blocks until the status thread has finished and its results are
        // delivered: by the next line the window has been told once and its timer has been stopped
        // once. Without the wait, finished would still be false here.
        VCSLock lock;
        QVERIFY(client->finished);
        QVERIFY(m_control->statusThread()->isFinished());
        QVERIFY(m_control->statusThreadIdle());
        QCOMPARE(explorer.queriesFinished, 1);
        QCOMPARE(explorer.timerStops, 1);
        QVERIFY(m_control->lockHeld());
        // The status is readable under the lock straight away, with no return to the event loop in
        // between.
        QVERIFY(client->fileStatus("a.c", nullptr));
        {
            VCSLock nested; // the mutex is recursive
            QVERIFY(m_control->lockHeld());
        }
        // One timer start has been counted by the time the nested lock is gone, while the outer
        // one is still held; leaving the outer one adds the second.
        QCOMPARE(explorer.timerStarts, 1);
    }
    QVERIFY(!m_control->lockHeld());
    QCOMPARE(explorer.timerStarts, 2);
    std::atomic<bool> locked{false};
    // The attempt has to come from another thread: the mutex is recursive, so this thread could
    // take it even if one level had been left locked. The thread that locks it also unlocks it.
    std::unique_ptr<QThread> other(QThread::create([&] {
        if (m_control->mutex.tryLock()) {
            locked = true;
            m_control->mutex.unlock();
        }
    }));
    other->start();
    // The wait has a limit, so a thread that does not end fails the test instead of hanging it.
    // Only after it may the result be judged.
    QVERIFY(other->wait(childDeadlineMs));
    QVERIFY(locked);
}

// The dialogs and rows are widgets, so the tests need the QApplication that this macro sets up.
// The moc file is included below because the test class is declared in this source file and not in
// a header.
QTEST_MAIN(tst_SourceControl)
#include "tst_sourcecontrol.moc"
