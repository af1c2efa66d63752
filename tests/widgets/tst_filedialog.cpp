/*
 * Tests a file dialog wrapper that keeps filters, a current filter number and the last directory
 * between runs. A run builds a request from these, passes it to an overridable execDialog(), and
 * takes the answer back into the state if the user accepted. Most cases replace that step with a
 * subclass that records the request and returns a prepared answer, so no window opens. The last
 * case goes through the real Qt dialog, to check how a request is translated into its filters,
 * button text and selection.
 */
#include "testregistry.h"
#include "widgets/filedialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Stands in for the user at the system dialog: records what was asked and gives the
// prepared answer.
class AnsweringFileDialog : public FileDialog
{
public:
    // When false the run counts as cancelled and the prepared answer is held back, though the
    // request is still recorded.
    bool accept = true;
    FileDialog::Answer answer;
    FileDialog::Request asked;
    int runs = 0;

protected:
    // The one point where the wrapper meets the system dialog. The return value says whether the
    // user accepted, and out is left as it came on a cancel.
    bool execDialog(const Request &request, Answer &out) override
    {
        ++runs;
        asked = request;
        if (accept)
            out = answer;
        return accept;
    }
};

} // namespace

class TestFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void startsWithAllFilesAndSelectsTheFirstAdded();
    void findFilter_data();
    void findFilter();
    void fileNameExtensionSelectsFilter_data();
    void fileNameExtensionSelectsFilter();
    void severalFilesAndLastDirectory();
    void typedPatternBecomesAFilter();
    void cancelKeepsLastDirectory();
    void filtersBeyondTheBudgetAreNotOffered();
    void overlongFileNameIsNotPassed();
    void realDialogReturnsTheChosenFile();
};

void TestFileDialog::startsWithAllFilesAndSelectsTheFirstAdded()
{
    AnsweringFileDialog dialog;
    dialog.addFilter(QStringLiteral("*.c;*.h"), QStringLiteral("C Files"));
    dialog.accept = false;
    dialog.run(true, false, false, QString(), QString(), QStringLiteral("Open"), QString());
    // Filter numbers start at 1, and "All Files" is present from the start as number 1. The first
    // filter added becomes number 2 and is selected.
    QCOMPARE(dialog.asked.filterIndex, 2);
    QCOMPARE(dialog.asked.filters.size(), 2);
    QCOMPARE(dialog.asked.filters.first().pattern, QStringLiteral("*"));
    QCOMPARE(dialog.asked.filters.first().description, QStringLiteral("All Files"));
    QCOMPARE(dialog.asked.caption, QStringLiteral("Open"));
    QVERIFY(dialog.asked.mustExist);
}

void TestFileDialog::findFilter_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("expected");
    QTest::newRow("all") << "*" << 1;
    QTest::newRow("whole pattern") << "*.qvPackage;*.qvArchive" << 2;
    QTest::newRow("first part") << "*.qvPackage" << 2;
    QTest::newRow("second part") << "*.qvArchive" << 2;
    QTest::newRow("first of equals wins") << "*.txt" << 3;
    // Zero means not found, which is possible because real numbers start at 1.
    QTest::newRow("unknown") << "*.xyz" << 0;
    QTest::newRow("empty part is not a pattern") << "" << 0;
    // A part between semicolons must match as a whole; "*.qv" is only the beginning of
    // "*.qvPackage".
    QTest::newRow("no substring match") << "*.qv" << 0;
}

void TestFileDialog::findFilter()
{
    QFETCH(QString, pattern);
    QFETCH(int, expected);
    FileDialog dialog;
    dialog.addFilter(QStringLiteral("*.qvPackage;*.qvArchive"),
                     QStringLiteral("Support Package Files"));
    // Stray semicolons produce empty parts, which the empty search pattern must not match. The
    // filter also holds "*.txt" before the next one does, so number 3 wins over 4.
    dialog.addFilter(QStringLiteral(";*.log;;*.txt;"), QStringLiteral("Text Files"));
    dialog.addFilter(QStringLiteral("*.txt"), QStringLiteral("Plain Text"));
    QCOMPARE(dialog.findFilter(pattern), expected);
}

void TestFileDialog::fileNameExtensionSelectsFilter_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("expected");
    QTest::newRow("second pattern") << "notes.txt" << 3;
    // Only the last extension is looked up, so "archive.tar.gz" selects "*.gz".
    QTest::newRow("last extension") << "archive.tar.gz" << 4;
    QTest::newRow("pattern as name") << "*.c" << 2;
    // No filter fits ".png", so the selection stays at 2, where adding the first filter had put
    // it.
    QTest::newRow("unknown keeps index") << "image.png" << 2;
}

void TestFileDialog::fileNameExtensionSelectsFilter()
{
    QFETCH(QString, fileName);
    QFETCH(int, expected);
    AnsweringFileDialog dialog;
    dialog.addFilter(QStringLiteral("*.c"), QStringLiteral("C Files"));
    dialog.addFilter(QStringLiteral("*.log;*.txt"), QStringLiteral("Text Files"));
    dialog.addFilter(QStringLiteral("*.gz"), QStringLiteral("Compressed Files"));
    dialog.accept = false;
    dialog.run(false, false, false, QString(), fileName, QString(), QString());
    QCOMPARE(dialog.asked.filterIndex, expected);
    QCOMPARE(dialog.asked.fileName, fileName);
    // The number derived from the file name is kept in the dialog even though the run was
    // cancelled.
    QCOMPARE(dialog.filterIndex, expected);
}

void TestFileDialog::severalFilesAndLastDirectory()
{
    AnsweringFileDialog dialog;
    dialog.addFilter(QStringLiteral("*.txt"), QStringLiteral("Text Files"));
    // The "./" is there on purpose: the names are returned exactly as answered, while the
    // remembered directory is cleaned to "/data/in".
    dialog.answer.files
            = QStringList{QStringLiteral("/data/in/./a.txt"), QStringLiteral("/data/in/b.txt")};
    dialog.answer.chosenPattern = QStringLiteral("*.txt");
    const QStringList names = dialog.getFileNames(
            true, false, QStringLiteral("/data"), QString(), QString(), QStringLiteral("&Add"));
    QCOMPARE(names, dialog.answer.files);
    QVERIFY(dialog.asked.several);
    QCOMPARE(dialog.asked.okText, QStringLiteral("&Add"));
    QCOMPARE(dialog.asked.directory, QStringLiteral("/data"));
    QCOMPARE(dialog.lastDirectory, QStringLiteral("/data/in"));

    // The next run without a directory starts where the user left off.
    dialog.answer.files = QStringList{QStringLiteral("/data/in/b.txt")};
    QCOMPARE(dialog.getFileName(true, false, QString(), QString(), QString(), QString()),
             QStringLiteral("/data/in/b.txt"));
    QCOMPARE(dialog.asked.directory, QStringLiteral("/data/in"));
    QVERIFY(!dialog.asked.several);
}

void TestFileDialog::typedPatternBecomesAFilter()
{
    AnsweringFileDialog dialog;
    dialog.addFilter(QStringLiteral("*.c"), QStringLiteral("C Files"));
    dialog.answer.files = QStringList{QStringLiteral("/tmp/x.xyz")};
    // No filter has this pattern, as when the user types one into the dialog. Accepting adds it as
    // number 3, with a description made from the extension.
    dialog.answer.chosenPattern = QStringLiteral("*.xyz");
    dialog.run(false, false, false, QString(), QString(), QString(), QString());
    QCOMPARE(dialog.filters.size(), 3);
    QCOMPARE(dialog.filters.last().pattern, QStringLiteral("*.xyz"));
    QCOMPARE(dialog.filters.last().description, QStringLiteral("xyz Files"));
    QCOMPARE(dialog.filterIndex, 3);

    // The same answer now finds the filter added by the first run, so the list stays at three
    // entries and the request already starts from number 3.
    dialog.run(false, false, false, QString(), QString(), QString(), QString());
    QCOMPARE(dialog.asked.filterIndex, 3);
    QCOMPARE(dialog.filters.size(), 3);

    // A pattern with a trailing star finds the filter without it.
    dialog.answer.chosenPattern = QStringLiteral("*.c*");
    dialog.run(false, false, false, QString(), QString(), QString(), QString());
    QCOMPARE(dialog.filterIndex, 2);
    QCOMPARE(dialog.filters.size(), 3);
}

void TestFileDialog::cancelKeepsLastDirectory()
{
    AnsweringFileDialog dialog;
    dialog.lastDirectory = QStringLiteral("/home/user/src");
    dialog.accept = false;
    // An answer is prepared although the run is cancelled, to prove that neither its files nor its
    // directory leak into the results.
    dialog.answer.files = QStringList{QStringLiteral("/elsewhere/x.c")};
    QVERIFY(dialog.getFileNames(true, false, QString(), QString(), QString(), QString()).isEmpty());
    QCOMPARE(dialog.getFileName(true, false, QString(), QString(), QString(), QString()),
             QString());
    QCOMPARE(dialog.lastDirectory, QStringLiteral("/home/user/src"));
    // An empty directory argument falls back to the remembered one, which the cancelled runs have
    // not changed.
    QCOMPARE(dialog.asked.directory, QStringLiteral("/home/user/src"));
}

void TestFileDialog::filtersBeyondTheBudgetAreNotOffered()
{
    AnsweringFileDialog dialog;
    // "All Files" and "*" take 12 of 1022; each of these takes 250.
    const QString description(243, QLatin1Char('d'));
    for (int i = 0; i < 5; ++i)
        dialog.addFilter(QStringLiteral("*.%1").arg(i), description);
    dialog.accept = false;
    // The extension ".4" belongs to the filter that is left out, the fifth one added and so number
    // 6. The request offers "All Files" and the first four.
    dialog.run(false, false, false, QString(), QStringLiteral("x.4"), QString(), QString());
    QCOMPARE(dialog.asked.filters.size(), 5);
    QCOMPARE(dialog.asked.filters.last().pattern, QStringLiteral("*.3"));
    // The filter that was not offered keeps its number.
    QCOMPARE(dialog.filterIndex, 6);
}

void TestFileDialog::overlongFileNameIsNotPassed()
{
    AnsweringFileDialog dialog;
    dialog.accept = false;
    dialog.run(
            false, false, true, QString(), QString(16384, QLatin1Char('a')), QString(), QString());
    // A name of 16384 characters is dropped entirely rather than cut short; 16383 is the longest
    // that is passed on.
    QVERIFY(dialog.asked.fileName.isEmpty());
    dialog.run(
            false, false, true, QString(), QString(16383, QLatin1Char('a')), QString(), QString());
    QCOMPARE(dialog.asked.fileName.size(), 16383);
    QVERIFY(dialog.asked.save);
}

void TestFileDialog::realDialogReturnsTheChosenFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("chosen.log"));
    {
        // The inner scope closes the file, so it exists on disk before the dialog lists the
        // directory.
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QWidget owner;
    FileDialog dialog(&owner, "open");
    dialog.addFilter(QStringLiteral("*.c"), QStringLiteral("C Files"));
    dialog.addFilter(QStringLiteral("*.log;*.txt"), QStringLiteral("Text Files"));

    QStringList seenFilters;
    QString seenOk;
    QString seenFilter;
    // getFileNames() blocks until the dialog closes, so the user's part is queued beforehand and
    // runs inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenFilters = box->nameFilters();
        seenFilter = box->selectedNameFilter();
        const auto buttons = box->findChildren<QDialogButtonBox *>();
        if (!buttons.isEmpty())
            seenOk = buttons.first()->button(QDialogButtonBox::Open)
                             ? buttons.first()->button(QDialogButtonBox::Open)->text()
                             : QString();
        box->selectFile(target);
        // QFileDialog declares accept() as protected, so the slot is invoked by name through the
        // meta-object system.
        QMetaObject::invokeMethod(box, "accept");
    });
    const QStringList names = dialog.getFileNames(true,
                                                  false,
                                                  dir.path(),
                                                  QStringLiteral("chosen.log"),
                                                  QStringLiteral("Pick"),
                                                  QStringLiteral("&Install"));
    // The semicolons of a pattern list become spaces, the form in which Qt expects several
    // patterns within one name filter.
    QCOMPARE(seenFilters,
             (QStringList{QStringLiteral("All Files (*)"),
                          QStringLiteral("C Files (*.c)"),
                          QStringLiteral("Text Files (*.log *.txt)")}));
    // The suggested name "chosen.log" selected this filter, number 3, ahead of the "*.c" one that
    // was current after adding.
    QCOMPARE(seenFilter, QStringLiteral("Text Files (*.log *.txt)"));
    QCOMPARE(seenOk, QStringLiteral("&Install"));
    QCOMPARE(names, QStringList{target});
    QCOMPARE(dialog.lastDirectory, QFileInfo(target).absolutePath());
    QCOMPARE(dialog.filterIndex, 3);
}

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
