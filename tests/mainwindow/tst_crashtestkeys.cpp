// The crash-test commands' keys work from wherever the keyboard is: the main window, a modal
// dialog (a build's prompt, a file dialog), a popup or a tool window of the environment.
#include "testregistry.h"

#include "mainwindow/crashtestkeys.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A window with a text box that holds the crash-test command, with its key, as the main
// window holds it.
struct CommandWindow
{
    CommandWindow()
        : editor(new QLineEdit(&window))
        , command(new QAction(QStringLiteral("Crash Test"), &window))
    {
        (new QVBoxLayout(&window))->addWidget(editor);
        command->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Shift+F12")));
        window.addAction(command);
    }

    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    QLineEdit *editor;
    QAction *command;
};

} // namespace

class tst_CrashTestKeys : public QObject
{
    Q_OBJECT

private slots:
    void theKeyWorksFromAnyFocus_data();
    void theKeyWorksFromAnyFocus();
    void otherKeysPassOn();
};

void tst_CrashTestKeys::theKeyWorksFromAnyFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("watched");
    QTest::addColumn<int>("triggered");
    QTest::newRow("main window") << "main" << true << 1;
    QTest::newRow("modal dialog") << "modal" << true << 1;
    QTest::newRow("popup") << "popup" << true << 1;
    QTest::newRow("tool window") << "tool" << true << 1;
    // What the watcher mends: the window's own shortcut is dead under a modal dialog.
    QTest::newRow("modal dialog, window shortcut only") << "modal" << false << 0;
}

void tst_CrashTestKeys::theKeyWorksFromAnyFocus()
{
    QFETCH(QString, focus);
    QFETCH(bool, watched);
    QFETCH(int, triggered);
    CommandWindow main;
    std::unique_ptr<CrashTestKeys> keys;
    if (watched)
        keys = std::make_unique<CrashTestKeys>(QList<QAction *>{main.command}, nullptr);
    QSignalSpy spy(main.command, &QAction::triggered);
    QVERIFY(main.showActive());
    QWidget &window = main.window;
    QLineEdit *editor = main.editor;

    std::unique_ptr<QWidget> other;
    QLineEdit *target = editor;
    if (focus != QLatin1String("main")) {
        const Qt::WindowFlags flags = focus == QLatin1String("popup")  ? Qt::Popup
                                      : focus == QLatin1String("tool") ? Qt::Tool
                                                                       : Qt::Dialog;
        other = std::make_unique<QDialog>(&window, flags);
        if (focus == QLatin1String("modal"))
            other->setWindowModality(Qt::ApplicationModal);
        target = new QLineEdit(other.get());
        (new QVBoxLayout(other.get()))->addWidget(target);
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
    }
    target->setFocus();
    QTest::keyClick(target, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(spy.count(), triggered);
    // The key went to the command, not into the text.
    QVERIFY(target->text().isEmpty());
}

void tst_CrashTestKeys::otherKeysPassOn()
{
    CommandWindow main;
    QAction *command = main.command;
    QLineEdit *editor = main.editor;
    const CrashTestKeys keys({command}, nullptr);
    QSignalSpy spy(command, &QAction::triggered);
    QVERIFY(main.showActive());
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("F12"));
    QTest::keyClick(editor, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_F11, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(editor->text(), QStringLiteral("F12"));
    // A key the user gave the command takes the old one's place.
    command->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+K")));
    QTest::keyClick(editor, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(spy.count(), 0);
    QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(spy.count(), 1);
    // A disabled command takes no key.
    command->setEnabled(false);
    QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(tst_CrashTestKeys)
#include "tst_crashtestkeys.moc"
