// The rules that turn the debugger's source file names into files of this machine, tried on
// real files in a temporary folder, with the user's answers scripted.
#include "testregistry.h"

#include "mainwindow/debugfileresolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Answers the resolver from fields that a test fills in, but looks for files on the real disk.
// Questions to the user are logged in order, the file prompt as caption|filter and the other with
// the word ignore in front, so a test can check their number and their wording. Fields left alone
// give no project file, no folders and no chosen file.
class ScriptedHost : public DebugFileResolver::Host
{
public:
    // A folder of that name does not count. The counter lets a test prove that a kept answer was
    // used without a look at the disk; it is mutable because this method is const.
    bool exists(const Path &file) const override
    {
        ++existsCalls;
        return QFileInfo(file.toString()).isFile();
    }
    // A name that is not in the map gives a default-constructed Path, which means that the project
    // has no such element.
    Path projectFile(const Path &name) const override
    {
        return projectFiles.value(name.toString());
    }
    QString solutionDirectory() const override { return solution; }
    // Knows the one macro the tests use and replaces it wherever it occurs.
    QString expandMacros(const QString &directory) const override
    {
        return QString(directory).replace(QStringLiteral("$(Root)"), root);
    }
    QStringList globalSearchPath() const override { return global; }
    bool ignoreMissingSources() const override { return ignoreMissing; }
    // An empty return stands for a user who chose nothing. The question is logged before the
    // nested request is made, so a question from that request would come after it in the list.
    QString askForFile(const QString &caption, const QString &filter) override
    {
        questions << caption + QLatin1Char('|') + filter;
        // A nested resolution while the question is open.
        if (nested)
            nestedAnswer = nested->localFileName(Path(QStringLiteral("/gone/nested.c")));
        return chosen;
    }
    int askIgnore(const QString &name) override
    {
        questions << QStringLiteral("ignore ") + name;
        return ignoreAnswer;
    }

    QMap<QString, Path> projectFiles;
    QString solution;
    QString root;
    QStringList global;
    bool ignoreMissing = false;
    QString chosen;
    // In the rows below, 3 records the file as ignored and 4 leaves it to be asked about again.
    int ignoreAnswer = 0;
    QStringList questions;
    // Not owned; null unless a test wants a request made while the prompt is open. It stays set,
    // so a nested request that opened the prompt again would come back here without end.
    DebugFileResolver *nested = nullptr;
    Path nestedAnswer;
    mutable int existsCalls = 0;
};

// Makes an empty file and the folders above it, and empties a file that is already there. Returns
// false if it cannot be opened; f closes it on leaving.
bool touch(const QString &file)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

// init() lays out a new folder of empty files before each test row and cleanup() removes it, so
// the results rest on names and places and not on contents. Expected paths are mostly written
// below m_root, because that folder is named anew each time.
class tst_DebugFileResolver : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rulesInOrder_data();
    void rulesInOrder();
    void questionRecordsTheAnswer_data();
    void questionRecordsTheAnswer();
    void ignoredFilesAreRecordedWithoutAQuestion();
    void aNestedRequestSkipsTheQuestion();
    void namesClimbingOutGoThroughTheRules_data();
    void namesClimbingOutGoThroughTheRules();
    void reverseLookupResolvesEachNameInTurn();
    void reverseLookupAnswersAreKeptUntilTheRulesChange();

private:
    QString m_root;
};

void tst_DebugFileResolver::init()
{
    // Capitals in the folder: names rewritten through root pairs must keep them.
    static int count = 0;
    // The process number keeps runs at the same time apart, and the counter keeps the rows of one
    // run apart.
    m_root = QDir::cleanPath(QDir::tempPath())
             + QStringLiteral("/Ambrel-DebugFiles-%1-%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(++count);
    // Removes what an earlier process with the same number may have left.
    QDir(m_root).removeRecursively();
    QVERIFY(QDir().mkpath(m_root));
    // gone/main.c and local/proj/include/x.h, which the mappings name, are not created: the first
    // makes an entry stale, and the second shows that a root pair works without the file it came
    // from.
    for (const char *file : {"abs/main.c",
                             "project/util.c",
                             "solution/src/rel.c",
                             "local/proj/src/a.c",
                             "search/sub/deep.c",
                             "search/flat.c",
                             "global/glob.c",
                             "mapped/m.c",
                             "local/away/lost.c",
                             "secret.c"})
        QVERIFY(touch(m_root + QLatin1Char('/') + QLatin1String(file)));
}

void tst_DebugFileResolver::cleanup()
{
    QDir(m_root).removeRecursively();
}

void tst_DebugFileResolver::rulesInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // below the root; "-" for empty
    QTest::newRow("map") << "/build/m.c"
                         << "mapped/m.c";
    // An entry with an empty target is an answer in itself. The result is the empty path, not the
    // last candidate that an unfound name would give.
    QTest::newRow("map to empty is ignored") << "/build/ignored.c"
                                             << "-";
    // The map sends this name to gone/main.c, which does not exist, so the entry must not win. The
    // name itself is an existing file and comes back.
    QTest::newRow("stale map entry is passed over") << "$/abs/main.c"
                                                    << "abs/main.c";
    QTest::newRow("project element") << "util.c"
                                     << "project/util.c";
    QTest::newRow("solution folder") << "src/rel.c"
                                     << "solution/src/rel.c";
    // The recorded pair, /build/proj/include/x.h and local/proj/include/x.h, shares its tail, so
    // what stands before the tail can be exchanged. That leads /build/proj/src/a.c to
    // local/proj/src/a.c, though no entry names it.
    QTest::newRow("root pair") << "/build/proj/src/a.c"
                               << "local/proj/src/a.c";
    // The debug root in other letters; the rest of the name as the file has it.
    QTest::newRow("root pair, other case") << "/BUILD/proj/src/a.c"
                                           << "local/proj/src/a.c";
    // The relative path is kept whole below the search folder. The absolute name in the next row
    // can be found only by dropping its folders.
    QTest::newRow("search path, whole relative path") << "sub/deep.c"
                                                      << "search/sub/deep.c";
    QTest::newRow("search path, file name alone") << "/elsewhere/flat.c"
                                                  << "search/flat.c";
    QTest::newRow("global search path") << "/elsewhere/glob.c"
                                        << "global/glob.c";
}

void tst_DebugFileResolver::rulesInOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The rows are made before init() has set m_root for this run, so they carry a $ that is
    // filled in here.
    name.replace(QLatin1Char('$'), m_root);
    ScriptedHost host;
    host.projectFiles.insert(QStringLiteral("util.c"), Path(m_root + "/project/util.c"));
    host.solution = m_root + "/solution";
    host.root = m_root;
    host.global = QStringList{QStringLiteral("$(Root)/global")};
    host.ignoreMissing = true; // nothing unexpected may ask
    DebugFileResolver resolver(host);
    resolver.map.addMapping(Path("/build/m.c"), Path(m_root + "/mapped/m.c"), false);
    resolver.map.addMapping(Path("/build/ignored.c"), Path(), false);
    resolver.map.addMapping(Path(m_root + "/abs/main.c"), Path(m_root + "/gone/main.c"), false);
    // The pair as the user's earlier answer recorded it.
    resolver.map.addMapping(
            Path("/build/proj/include/x.h"), Path(m_root + "/local/proj/include/x.h"), true);
    resolver.useMatchingRootDirectories = true;
    // The empty entry ahead of the real folder must be passed over without ending the search.
    resolver.searchPath = QStringList{QString(), QStringLiteral("$(Root)/search")};
    const Path found = resolver.localFileName(Path(name));
    QCOMPARE(found.toString(),
             expected == QLatin1String("-") ? QString() : Path(m_root + '/' + expected).toString());
    QVERIFY(host.questions.isEmpty());
}

void tst_DebugFileResolver::questionRecordsTheAnswer_data()
{
    QTest::addColumn<bool>("choose");
    QTest::addColumn<int>("ignoreAnswer");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("mapped");
    // Below the root; empty when the name comes back unchanged.
    QTest::addColumn<QString>("result");
    // The ignore prompt comes only after the file prompt brought nothing, so a chosen file leaves
    // just the first question.
    const QStringList both{QStringLiteral("Locate /far/away/lost.c|lost.c"),
                           QStringLiteral("ignore /far/away/lost.c")};
    QTest::newRow("chosen") << true << 0 << QStringList(both.mid(0, 1)) << true
                            << "local/away/lost.c";
    // Answer 3 writes an entry to the map and answer 4 does not. Both return the same path; the
    // difference shows in the lookup and in the second request.
    QTest::newRow("not chosen, ignored") << false << 3 << both << true << "";
    QTest::newRow("not chosen, asked again") << false << 4 << both << false << "";
}

void tst_DebugFileResolver::questionRecordsTheAnswer()
{
    QFETCH(bool, choose);
    QFETCH(int, ignoreAnswer);
    QFETCH(QStringList, questions);
    QFETCH(bool, mapped);
    QFETCH(QString, result);
    ScriptedHost host;
    host.chosen = choose ? m_root + "/local/away/lost.c" : QString();
    host.ignoreAnswer = ignoreAnswer;
    DebugFileResolver resolver(host);
    // /far/away/lost.c and the chosen local/away/lost.c share the tail away/lost.c, so with this
    // on the answer yields a root pair as well, which is counted below.
    resolver.useMatchingRootDirectories = true;
    const Path found = resolver.localFileName(Path("/far/away/lost.c"));
    QCOMPARE(host.questions, questions);
    // Not found: the last candidate, the name itself.
    QCOMPARE(found.toString(),
             result.isEmpty() ? QStringLiteral("/far/away/lost.c") : m_root + '/' + result);
    Path to;
    QCOMPARE(resolver.map.lookup(Path("/far/away/lost.c"), to), mapped);
    if (choose) {
        // The answer records a root pair that finds the file's neighbours.
        QCOMPARE(resolver.map.rootMappings.size(), 1);
        QVERIFY(!DebugFileResolver::isQuestionOpen());
    }
    // A second request asks no more once recorded.
    host.questions.clear();
    resolver.localFileName(Path("/far/away/lost.c"));
    // With an entry in the map the second request is silent; after answer 4 the user is asked
    // again.
    QCOMPARE(host.questions.isEmpty(), mapped);
}

void tst_DebugFileResolver::ignoredFilesAreRecordedWithoutAQuestion()
{
    ScriptedHost host;
    host.ignoreMissing = true;
    host.solution = m_root + "/solution";
    DebugFileResolver resolver(host);
    const Path found = resolver.localFileName(Path("nowhere/x.c"));
    QVERIFY(host.questions.isEmpty());
    // The last candidate: the name below the solution folder.
    QCOMPARE(found.toString(), m_root + "/solution/nowhere/x.c");
    Path to;
    // The entry is kept under the name as it was asked for, not under the joined path, so the same
    // request finds it again.
    QVERIFY(resolver.map.lookup(Path("nowhere/x.c"), to));
    QCOMPARE(to, found);
}

void tst_DebugFileResolver::aNestedRequestSkipsTheQuestion()
{
    ScriptedHost host;
    DebugFileResolver resolver(host);
    host.nested = &resolver;
    resolver.localFileName(Path("/gone/outer.c"));
    // Only the outer name is asked about. The nested request gets its own name back, as an unfound
    // file does, and adds nothing to the list.
    QCOMPARE(host.questions, (QStringList{"Locate /gone/outer.c|outer.c", "ignore /gone/outer.c"}));
    QCOMPARE(host.nestedAnswer.toString(), QStringLiteral("/gone/nested.c"));
    // This is asked of the class and not of one resolver, so a mark left set would reach beyond
    // this test.
    QVERIFY(!DebugFileResolver::isQuestionOpen());
}

void tst_DebugFileResolver::namesClimbingOutGoThroughTheRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chosen"); // below the root; empty: the user gives none
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("expected"); // below the root; empty for no file
    const QStringList locate{QStringLiteral("Locate ../secret.c|secret.c")};
    const QStringList locateAndIgnore{QStringLiteral("Locate ../secret.c|secret.c"),
                                      QStringLiteral("ignore ../secret.c")};
    // Never joined above the solution or a search folder, but the user is asked.
    QTest::newRow("above the solution, located") << "../secret.c"
                                                 << "secret.c" << locate << "secret.c";
    // Not located: the name read from the program's working folder is no answer.
    QTest::newRow("above the solution, not located") << "../secret.c"
                                                     << "" << locateAndIgnore << "";
    // The search path finds it by its file name alone, inside the search folder.
    QTest::newRow("found by its file name") << "../../flat.c"
                                            << "" << QStringList() << "search/flat.c";
    // The name goes in, back out and then one level higher, so a check of its first part alone
    // would miss the climb. Without its folders, deep.c lies in the first search folder.
    QTest::newRow("inside, then out, by its file name")
            << "sub/../../deep.c"
            << "" << QStringList() << "search/sub/deep.c";
    // The project knows the file by that name.
    QTest::newRow("project element") << "../project/util.c"
                                     << "" << QStringList() << "project/util.c";
    // The part before the NUL names a real file below a search folder, which a file call that
    // stops at the NUL would open. The name is turned down without a question, although an answer
    // stands ready.
    QTest::newRow("NUL in the name") << QStringLiteral("sub/deep.c") + QChar(0) + "x"
                                     << "secret.c" << QStringList() << "";
}

void tst_DebugFileResolver::namesClimbingOutGoThroughTheRules()
{
    QFETCH(QString, name);
    QFETCH(QString, chosen);
    QFETCH(QStringList, questions);
    QFETCH(QString, expected);
    ScriptedHost host;
    // Joined to this folder without a check, ../secret.c would reach the secret.c that init() puts
    // at the root. That the user is asked in those rows shows that the join was not made.
    host.solution = m_root + "/solution";
    host.chosen = chosen.isEmpty() ? QString() : m_root + '/' + chosen;
    host.root = m_root;
    host.projectFiles.insert(QStringLiteral("../project/util.c"), Path(m_root + "/project/util.c"));
    DebugFileResolver resolver(host);
    // The inner folder comes first. It has no flat.c, so ../../flat.c is found only through the
    // second entry.
    resolver.searchPath
            = QStringList{QStringLiteral("$(Root)/search/sub"), QStringLiteral("$(Root)/search")};
    const Path found = resolver.localFileName(Path(name));
    QCOMPARE(found.toString(), expected.isEmpty() ? QString() : m_root + '/' + expected);
    QCOMPARE(host.questions, questions);
    // Joined to a folder, a name never leaves it.
    QCOMPARE(DebugFileResolver::joinInside(m_root + "/search", "../secret.c"), QString());
    // A step back that stays below the folder is allowed, and the result comes back with it
    // resolved.
    QCOMPARE(DebugFileResolver::joinInside(m_root + "/search", "sub/../flat.c"),
             m_root + "/search/flat.c");
}

void tst_DebugFileResolver::reverseLookupResolvesEachNameInTurn()
{
    ScriptedHost host;
    host.solution = m_root + "/solution";
    DebugFileResolver resolver(host);
    resolver.map.addMapping(Path("/build/m.c"), Path(m_root + "/mapped/m.c"), false);
    // An editor asks while it paints, for names the user never asked to see: the unknown
    // one is passed over without a question.
    const QStringList names{"/unknown/u.c", "src/rel.c", "/build/m.c"};
    QCOMPARE(resolver.debugFileName(Path(m_root + "/mapped/m.c"), names).toString(),
             QStringLiteral("/build/m.c"));
    QCOMPARE(host.questions, QStringList());
    QCOMPARE(resolver.debugFileName(Path(m_root + "/solution/src/rel.c"), names).toString(),
             QStringLiteral("src/rel.c"));
    // None of the names leads to this file, so the local name itself comes back.
    QCOMPARE(resolver.debugFileName(Path(m_root + "/abs/main.c"), names).toString(),
             m_root + "/abs/main.c");
    QCOMPARE(host.questions, QStringList());
    QVERIFY(!DebugFileResolver::isQuestionOpen());
    // A request of its own still asks.
    resolver.localFileName(Path("/unknown/u.c"));
    // The file prompt and the ignore prompt. That they come at all shows that the lookups above
    // recorded nothing for this name.
    QCOMPARE(host.questions.size(), 2);
}

// After each change the right answer differs from the one before, or the looks at the disk are
// counted, so an outdated answer cannot pass unseen.
void tst_DebugFileResolver::reverseLookupAnswersAreKeptUntilTheRulesChange()
{
    ScriptedHost host;
    host.solution = m_root + "/solution";
    DebugFileResolver resolver(host);
    const Path local(m_root + "/solution/src/rel.c");
    QStringList names{"/build/m.c", "src/rel.c"};
    QCOMPARE(resolver.debugFileName(local, names).toString(), QStringLiteral("src/rel.c"));
    // The same question again looks at no file.
    host.existsCalls = 0;
    QCOMPARE(resolver.debugFileName(local, names).toString(), QStringLiteral("src/rel.c"));
    QCOMPARE(host.existsCalls, 0);
    // A mapping, a search path, other names, or a new stop each count.
    resolver.map.addMapping(Path("/build/m.c"), local, false);
    // Both names lead to the local file now, and the first in the list wins.
    QCOMPARE(resolver.debugFileName(local, names).toString(), QStringLiteral("/build/m.c"));
    // With the map emptied /build/m.c leads nowhere again, so the answer has to go back to the
    // name below the solution folder.
    resolver.map.setFromStringList(QStringList());
    resolver.searchPath = QStringList{m_root + "/solution/src"};
    QCOMPARE(resolver.debugFileName(local, names).toString(), QStringLiteral("src/rel.c"));
    // This name depends on the search path set above, since rel.c does not lie directly in the
    // solution folder.
    names = QStringList{"rel.c"};
    QCOMPARE(resolver.debugFileName(local, names).toString(), QStringLiteral("rel.c"));
    host.existsCalls = 0;
    // Map, search path and names are as before, so a new stop has to be announced by this call.
    // The answer stays the same, but it is worked out from the disk again.
    resolver.forgetDebugNames();
    QCOMPARE(resolver.debugFileName(local, names).toString(), QStringLiteral("rel.c"));
    QVERIFY(host.existsCalls > 0);
}

QTEST_MAIN(tst_DebugFileResolver)
#include "tst_debugfileresolver.moc"
