/*
 * Checks the questions asked before a file is written: whether to replace one that exists and
 * whether to make a directory that is missing. Each test works on real files in a fresh temporary
 * directory. A BoxAnswerer is set up before the call with the buttons to press, and its recorded
 * headings, captions and messages then show which boxes came. The questions are tested through
 * confirmWriteTarget and through AmbrelCheckedFile::open, and the outcome is checked on disk where
 * it matters.
 */
#include "../support/boxanswerer.h"
#include "projecttree.h"
#include "testregistry.h"

#include "projects/ambrelcheckedfile.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrellabel.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messageboxtitlelabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class tst_AmbrelCheckedFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readingPassesWithoutQuestions();
    void replaceQuestion_data();
    void replaceQuestion();
    void optionOffAnswersYesWithoutABox();
    void showAgainCheckBoxTurnsTheOptionOff();
    void missingDirectoryIsOfferedAlone();
    void directoryThatCannotBeMade();
    void checkedFileOpensOnlyWhenConfirmed();

private:
    // Holds the settings files and the target files. It lives until the next init replaces it, so
    // it outlasts m_settings, which cleanup resets.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    QString m_existing;
};

// Runs before each test function and each data row, so an option that one test turns off does not
// reach the next.
void tst_AmbrelCheckedFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir->filePath("options.xml")),
                                                       Path(m_dir->filePath("windows.xml")));
    environmentSettings = m_settings.get();
    // The angle brackets in the name let the tests tell plain text from escaped markup.
    m_existing = ProjectTree::writeFile(m_dir->filePath("a <b>.txt"), "old");
    QVERIFY(!m_existing.isEmpty());
}

void tst_AmbrelCheckedFile::cleanup()
{
    // The global only borrows what m_settings owns, so it is cleared first and never points at a
    // deleted object.
    environmentSettings = nullptr;
    m_settings.reset();
}

void tst_AmbrelCheckedFile::readingPassesWithoutQuestions()
{
    BoxAnswerer answerer;
    const QString missing = m_dir->filePath("missing/none.txt");
    QVERIFY(confirmWriteTarget(missing, QIODevice::ReadOnly, false));
    QVERIFY(confirmWriteTarget(m_existing, QIODevice::ReadOnly, false));
    // The directory is missing too, yet reading asks nothing; open fails simply because there is
    // no file.
    AmbrelCheckedFile file(missing);
    QVERIFY(!file.open(QIODevice::ReadOnly, false));
    QVERIFY(answerer.headings.isEmpty());
}

void tst_AmbrelCheckedFile::replaceQuestion_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("result");
    QTest::newRow("yes") << "&Yes" << false << true;
    QTest::newRow("no") << "&No" << false << false;
    QTest::newRow("escape") << "" << false << false;
    // The box still comes with remembering on, because init made new settings in which the option
    // is not yet off.
    QTest::newRow("remembered yes") << "&Yes" << true << true;
}

void tst_AmbrelCheckedFile::replaceQuestion()
{
    QFETCH(QString, button);
    QFETCH(bool, remember);
    QFETCH(bool, result);
    BoxAnswerer answerer({button});
    QCOMPARE(confirmWriteTarget(m_existing, QIODevice::WriteOnly, remember), result);
    QCOMPARE(answerer.headings, QStringList({"File 'a <b>.txt' exists"}));
    QCOMPARE(answerer.captions.size(), 1);
    QVERIFY(answerer.captions.first().endsWith(" - Warning"));
    // The path is shown as text, never as markup.
    QCOMPARE(answerer.messages,
             QStringList({"The file '" + m_existing.toHtmlEscaped()
                          + "' already exists.\n\nDo you want to replace it?"}));
}

void tst_AmbrelCheckedFile::optionOffAnswersYesWithoutABox()
{
    auto *option = dynamic_cast<EnvironmentPropertyValue *>(
            m_settings->valueByName("Environment/Warnings/Confirm Replace File"));
    if (!option) {
        // The option is made on first use.
        BoxAnswerer first({"&No"});
        // The result is ignored: the call is made just for the option it creates.
        confirmWriteTarget(m_existing, QIODevice::WriteOnly, true);
        option = dynamic_cast<EnvironmentPropertyValue *>(
                m_settings->valueByName("Environment/Warnings/Confirm Replace File"));
    }
    QVERIFY(option);
    option->setBool(false);
    BoxAnswerer answerer({"&No"});
    // With &No waiting, a true result shows that no box was answered. The unused answer then
    // serves the call below, which returns false.
    QVERIFY(confirmWriteTarget(m_existing, QIODevice::ReadWrite, true));
    QVERIFY(answerer.headings.isEmpty());
    // Without remembering, the box always comes.
    QVERIFY(!confirmWriteTarget(m_existing, QIODevice::WriteOnly, false));
    QCOMPARE(answerer.headings.size(), 1);
}

void tst_AmbrelCheckedFile::showAgainCheckBoxTurnsTheOptionOff()
{
    BoxAnswerer answerer({"&Yes"}, true);
    QVERIFY(confirmWriteTarget(m_existing, QIODevice::WriteOnly, true));
    QCOMPARE(answerer.headings.size(), 1);
    // A box would now be answered &No and give false, so true shows that the question was skipped.
    BoxAnswerer second({"&No"});
    QVERIFY(confirmWriteTarget(m_existing, QIODevice::WriteOnly, true));
    QVERIFY(second.headings.isEmpty());
}

void tst_AmbrelCheckedFile::missingDirectoryIsOfferedAlone()
{
    const QString target = m_dir->filePath("new dir/deeper/file.txt");
    {
        BoxAnswerer answerer({"&No"});
        // Two levels are missing, but one question is asked, for the file's own directory. After
        // &No not even the upper level is made.
        QVERIFY(!confirmWriteTarget(target, QIODevice::WriteOnly, true));
        QCOMPARE(answerer.headings, QStringList({"Directory does not exist"}));
        QVERIFY(!QFileInfo::exists(m_dir->filePath("new dir")));
    }
    BoxAnswerer answerer({"&Yes"});
    QVERIFY(confirmWriteTarget(target, QIODevice::WriteOnly, true));
    // There is a single message: a file in a directory just made cannot exist yet, so no replace
    // question follows.
    QCOMPARE(answerer.messages,
             QStringList({"The directory '" + m_dir->filePath("new dir/deeper")
                          + "' does not exist.\n\nDo you want to create it?"}));
    QVERIFY(QFileInfo(m_dir->filePath("new dir/deeper")).isDir());
}

void tst_AmbrelCheckedFile::directoryThatCannotBeMade()
{
    // A file stands where a directory would have to be made.
    const QString target = m_existing + "/sub/file.txt";
    // The first answer is for the question, the second for the error box that follows when the
    // directory cannot be made.
    BoxAnswerer answerer({"&Yes", "OK"});
    QVERIFY(!confirmWriteTarget(target, QIODevice::WriteOnly, false));
    QCOMPARE(answerer.headings,
             QStringList({"Directory does not exist", "Can't create directory"}));
    QVERIFY(answerer.captions.last().endsWith(" - Error"));
    QCOMPARE(answerer.messages.last(),
             "Cannot create directory '" + QString(m_existing + "/sub").toHtmlEscaped() + "'.");
}

void tst_AmbrelCheckedFile::checkedFileOpensOnlyWhenConfirmed()
{
    {
        BoxAnswerer answerer({"&No"});
        AmbrelCheckedFile file(m_existing);
        // Opening with WriteOnly empties a file, so the question must come before the real open;
        // the old content is checked below.
        QVERIFY(!file.open(QIODevice::WriteOnly, false));
        QVERIFY(!file.isOpen());
    }
    QFile check(m_existing);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("old"));
    check.close();

    BoxAnswerer answerer({"&Yes"});
    AmbrelCheckedFile file(m_existing);
    QVERIFY(file.open(QIODevice::WriteOnly, false));
    file.write("new");
    file.close();
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("new"));
}

QTEST_MAIN(tst_AmbrelCheckedFile)
#include "tst_ambrelcheckedfile.moc"
