// A find or a replace-all over a large document shows its progress in a modal dialog that
// keeps the windows served while it works, and Escape in that dialog stops the command: a
// stopped replace-all leaves the document, its undo history and its modified state as they
// were, and one that runs to its end is one undo step.

#include "editcore/codeeditmodel.h"
#include "editors/codeedit.h"
#include "editors/codeeditfindincrementaldialog.h"
#include "foundation/findparameters.h"
#include "foundation/path.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"
#include "testregistry.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrelprogressdialog.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTimer>

#include <functional>

class tst_CodeEditLongSearches : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void escapeStopsAReplaceAllAndTakesItBack();
    void escapeStopsASearch();
    void escapeStopsASearchFromTheFindBar();

private:
    QTemporaryDir m_user;
    QTemporaryDir m_dir;
};

namespace {

// Lines of four digits, "0000" to "9999" over and over: 30 lines of each in 300,000.
QByteArray fourDigitLines(int count)
{
    QByteArray bytes;
    bytes.reserve(count * 5);
    for (int i = 0; i < count; ++i)
        bytes += QByteArray::number(10000 + i % 10000).mid(1) + '\n';
    return bytes;
}

FindParameters request(const QString &find, const QString &replace = QString())
{
    FindParameters parameters;
    parameters.findText = find;
    parameters.replaceText = replace;
    parameters.flags
            = FindParameters::MatchCase | FindParameters::WrapAround | FindParameters::ReportStatus;
    return parameters;
}

// Runs a command and presses Escape in the first progress dialog that shows while it runs:
// a timer that only fires when the command serves events. Answers the dialog's title, empty
// when none showed.
QString escapeWhileRunning(const std::function<void()> &command)
{
    QString title;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<AmbrelProgressDialog *>(QApplication::activeModalWidget());
        if (!dialog || !title.isEmpty())
            return;
        title = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    watch.start();
    command();
    watch.stop();
    return title;
}

} // namespace

void tst_CodeEditLongSearches::initTestCase()
{
    QVERIFY(m_user.isValid());
    QVERIFY(m_dir.isValid());
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_user.filePath(QStringLiteral("user"))));
    forgetRootUserDirectory();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QVERIFY(EnvironmentStartup::start());
    QFile out(m_dir.filePath(QStringLiteral("numbers.txt")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(out.write(fourDigitLines(300000)) > 0);
}

void tst_CodeEditLongSearches::init()
{
    // Every search shows its dialog at once; the document is read a line at a time, as a
    // large file is.
    CodeEdit::longSearchDelay = 0;
    CodeEdit::lazyReadThreshold = 0;
}

void tst_CodeEditLongSearches::cleanup()
{
    CodeEdit::longSearchDelay = 400;
    CodeEdit::lazyReadThreshold = qint64(8) << 20;
}

void tst_CodeEditLongSearches::cleanupTestCase()
{
    EnvironmentStartup::stop();
}

void tst_CodeEditLongSearches::escapeStopsAReplaceAllAndTakesItBack()
{
    CodeEdit editor;
    editor.resize(600, 400);
    QVERIFY(editor.load(Path(m_dir.filePath(QStringLiteral("numbers.txt"))),
                        QStringLiteral("Default")));
    QVERIFY(editor.model().lines().source());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QString before = editor.model().text();
    QStringList messages;
    connect(&editor, &CodeEdit::message, this, [&](const QString &text) { messages << text; });

    const QString title = escapeWhileRunning([&] { editor.replaceAll(request("0042", "WXYZ")); });
    QCOMPARE(title, QStringLiteral("Replace All"));
    QCOMPARE(messages.last(), QStringLiteral("Replace All was stopped; nothing was replaced."));
    QCOMPARE(editor.model().text(), before);
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.model().canUndo());
    QVERIFY(!QApplication::activeModalWidget());

    // Left to run, it replaces every match as one step.
    CodeEdit::longSearchDelay = 400;
    editor.replaceAll(request("0042", "WXYZ"));
    QCOMPARE(messages.last(), QStringLiteral("30 occurrences have been replaced."));
    QCOMPARE(editor.model().text(), QString(before).replace(QLatin1String("0042"), "WXYZ"));
    QCOMPARE(editor.model().undoList().size(), 1);
    editor.undo();
    QCOMPARE(editor.model().text(), before);
}

void tst_CodeEditLongSearches::escapeStopsASearch()
{
    CodeEdit editor;
    editor.resize(600, 400);
    QVERIFY(editor.load(Path(m_dir.filePath(QStringLiteral("numbers.txt"))),
                        QStringLiteral("Default")));
    QStringList errors;
    connect(&editor, &CodeEdit::error, this, [&](const QString &text) { errors << text; });
    const FindParameters missing = request("00000");
    const QString title = escapeWhileRunning([&] {
        QVERIFY(!editor.find({0, 0}, missing.findText, missing));
    });
    QCOMPARE(title, QStringLiteral("Find"));
    QCOMPARE(errors.last(), QStringLiteral("The search for '00000' was stopped"));
    QVERIFY(!editor.hasSelection());
}

void tst_CodeEditLongSearches::escapeStopsASearchFromTheFindBar()
{
    CodeEdit editor;
    editor.resize(600, 400);
    QVERIFY(editor.load(Path(m_dir.filePath(QStringLiteral("numbers.txt"))),
                        QStringLiteral("Default")));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.findIncremental();
    const QPointer<CodeEditFindIncrementalDialog> bar = editor.incrementalFindBar();
    QVERIFY(bar);
    QCOMPARE(QApplication::activePopupWidget(), bar.data());
    AmbrelLineEdit *field = bar->findText();

    // The bar, a popup that holds the keyboard, steps aside for the dialog and comes back.
    const QString title = escapeWhileRunning([&] { field->setText(QStringLiteral("00000")); });
    QCOMPARE(title, QStringLiteral("Find"));
    QVERIFY(bar);
    QCOMPARE(QApplication::activePopupWidget(), bar.data());
    QCOMPARE(field->text(), QStringLiteral("00000"));
    QCOMPARE(field->statusText, QStringLiteral("Stopped"));
    QVERIFY(!editor.hasSelection());
    QVERIFY(!QApplication::activeModalWidget());

    // Left to run, the bar's search finds and counts as before.
    CodeEdit::longSearchDelay = 400;
    field->setText(QStringLiteral("0042"));
    QCOMPARE(field->statusText, QStringLiteral("1 of 30"));
    QCOMPARE(editor.model().anchor(), CodeBufferPosition(42, 0));
    bar->close();
}

QTEST_MAIN(tst_CodeEditLongSearches)
#include "tst_codeeditlongsearches.moc"
