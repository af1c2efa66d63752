// The editors in the assembled environment: started with the environment's start-up, an
// editor reads the option table and follows its changes, spells with the installation's
// dictionary, and a stopped environment leaves no shared editor state behind.

#include "editcore/codeeditmodel.h"
#include "editcore/editorcolorscheme.h"
#include "editcore/spellchecker.h"
#include "editcore/syntaxhighlighter.h"
#include "editors/codeedit.h"
#include "foundation/directories.h"
#include "foundation/path.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs a code editor against a real start and stop of the environment, with its user folder and
// installation placed in a temporary directory. initTestCase() lays these out once, before the
// first start; each test then starts the environment itself, and cleanup() stops it. Options are
// changed through environmentSettings, and the effect is read back from an editor or from the
// static members of CodeEdit, CodeEditModel and EditorColorScheme. That static state is shared
// between tests, so a start left running would leak into the next one.
class tst_EditorEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void editorsFollowTheEnvironmentsOptions();
    void spellingUsesTheInstallationsDictionary();
    void stoppingPutsTheSharedStateBack();
    // Painting and highlighting.
    void sourcesAreHighlightedByTheirLanguage();

private:
    QTemporaryDir m_dir;
};

void tst_EditorEnvironment::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("user"))));
    forgetRootUserDirectory();
    // An installation whose bin folder holds the dictionary under the names the editor reads.
    const QString bin = m_dir.filePath(QStringLiteral("root/bin"));
    QVERIFY(QDir().mkpath(bin));
    // QFile::copy() fails when the source is missing or the target exists. A machine without the
    // hunspell files at this path therefore stops here, and no test function runs.
    QVERIFY(QFile::copy(QStringLiteral("/usr/share/hunspell/en_US.aff"), bin + "/en_us.aff"));
    QVERIFY(QFile::copy(QStringLiteral("/usr/share/hunspell/en_US.dic"), bin + "/en_us.dic"));
    setApplicationPaths(bin + QLatin1String("/ambrel"), 1);
}

void tst_EditorEnvironment::cleanup()
{
    // Runs even after a failed QVERIFY has left a test early. After
    // stoppingPutsTheSharedStateBack() it is a second stop in a row.
    EnvironmentStartup::stop();
}

void tst_EditorEnvironment::editorsFollowTheEnvironmentsOptions()
{
    QVERIFY(EnvironmentStartup::start());
    CodeEdit editor;
    // The editor exists before the option changes, so the later check proves that it follows the
    // table, not just that it reads it when created.
    QVERIFY(!editor.model().virtualSpace());
    environmentSettings->option(EnvironmentOption::EditorVirtualSpace)->setBool(true);
    QVERIFY(editor.model().virtualSpace());
    environmentSettings->option(EnvironmentOption::EditorScrollMarginsEnabled)->setBool(true);
    QVERIFY(CodeEditModel::scrollMargins().enabled);
}

void tst_EditorEnvironment::spellingUsesTheInstallationsDictionary()
{
    QVERIFY(EnvironmentStartup::start());
    SpellChecker *checker = CodeEdit::spellChecker();
    QVERIFY(checker);
    // Checked first because an unloaded checker also rejects "bufer", which would make the
    // misspelling check below pass for nothing.
    QVERIFY(checker->isLoaded());
    QVERIFY(checker->spell(QStringLiteral("buffer")));
    QVERIFY(!checker->spell(QStringLiteral("bufer")));
    QVERIFY(checker->suggest(QStringLiteral("bufer")).contains(QStringLiteral("buffer")));

    // Without the files the checker knows no words and says nothing about it.
    const SpellChecker missing(m_dir.filePath(QStringLiteral("none.aff")),
                               m_dir.filePath(QStringLiteral("none.dic")));
    QVERIFY(!missing.isLoaded());
    QVERIFY(!missing.spell(QStringLiteral("buffer")));
    QVERIFY(missing.suggest(QStringLiteral("bufer")).isEmpty());
}

void tst_EditorEnvironment::stoppingPutsTheSharedStateBack()
{
    QVERIFY(EnvironmentStartup::start());
    environmentSettings->option(EnvironmentOption::EditorScrollMarginsEnabled)->setBool(true);
    {
        CodeEdit editor;
        QVERIFY(CodeEditModel::scrollMargins().enabled);
        // Switched on so that finding it off after the stop means something. The inner block
        // destroys the editor before the environment stops.
        CodeEdit::setOverwriteMode(true);
    }
    EnvironmentStartup::stop();
    QVERIFY(!CodeEditModel::scrollMargins().enabled);
    QVERIFY(!CodeEdit::isOverwriteMode());
    QVERIFY(!CodeEdit::spellChecker());
}

void tst_EditorEnvironment::sourcesAreHighlightedByTheirLanguage()
{
    QVERIFY(EnvironmentStartup::start());
    CodeEdit editor;
    // No such files are created, so the language comes from the name alone. One editor is reused,
    // so "notes.txt", coming after "macro.js", also shows that the previous highlighter goes away.
    const auto languageOf = [&](const char *fileName) {
        editor.setFileName(Path(m_dir.filePath(QString::fromLatin1(fileName))));
        return editor.syntaxHighlighter() ? editor.syntaxHighlighter()->name() : QString();
    };
    QCOMPARE(languageOf("ring.c"), QStringLiteral("C"));
    QCOMPARE(languageOf("Ring.HPP"), QStringLiteral("C++"));
    QCOMPARE(languageOf("build.qvproject"), QStringLiteral("XML"));
    QCOMPARE(languageOf("macro.js"), QStringLiteral("JavaScript"));
    QCOMPARE(languageOf("notes.txt"), QString());
    QVERIFY(!CodeEdit::registeredHighlighterNames().isEmpty());

    // The scheme chosen in the options is the one every editor paints with.
    const EditorColorScheme dark = EditorColorScheme::builtInColorSchemes().at(1);
    environmentSettings->option(EnvironmentOption::EditorColorScheme)
            ->setStringList(EditorColorScheme::colorSchemeToSetting(dark));
    QCOMPARE(EditorColorScheme::current(), dark);
}

QTEST_MAIN(tst_EditorEnvironment)
#include "tst_editorenvironment.moc"
