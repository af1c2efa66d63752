/*
 * Checks how a PropertyClass gets its texts, type, range and enumerations, and how GUIBuilder's
 * message table is loaded and looked up. A PropertyClass is built either from explicit arguments
 * or from its name alone; in the second case its constructor looks up its texts in the table that
 * the global guiBuilder points to, so a test must call installTable before it constructs the
 * object. Tests of reporting set traceLevelMask and compare what the shared TraceCapture returns.
 * cleanup puts both globals back after each test function, which keeps the tests independent of
 * their order.
 */
#include "properties/guibuilder.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "testregistry.h"
#include "tracecapture.h"

#include <QTest>

#include <memory>

class tst_PropertyClass : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds test functions through the meta-object, so a test runs only if it is declared
    // among these private slots. A slot ending in _data fills the table of rows for the slot of
    // the same name.
    void initTestCase();
    void cleanup();
    void booleanClass();
    void normalisation_data();
    void normalisation();
    void enumerationPairs_data();
    void enumerationPairs();
    void byNameWithoutTable();
    void byNameWithFullTable();
    void byNameWithOnlyPage();
    void byNameMissingPageWarnsOnlyWithWarningBit();
    void baseHasNoCompanionValue();
    void messageTableLookup();
    void messageFileDamagedLeavesTableAlone_data();
    void messageFileDamagedLeavesTableAlone();

private:
    void installTable(const QMap<QString, QString> &messages);

    // Declared before m_trace, so it is destroyed after it: the directory is still there when the
    // capture that writes into it goes away.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TraceCapture> m_trace;
    // The message table of installTable, made the program's GUI builder.
    std::unique_ptr<GUIBuilder> m_table;
};

void tst_PropertyClass::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check in initTestCase makes QtTest skip all test functions, so none of them meets
    // an unset m_trace.
    QVERIFY(m_dir->isValid());
    m_trace = std::make_unique<TraceCapture>(m_dir->filePath(QStringLiteral("trace.txt")));
}

// Runs after failed tests too, because a failing QVERIFY or QCOMPARE merely returns from the test
// function. The global is cleared before the table is destroyed, so it does not point to a dead
// builder in between.
void tst_PropertyClass::cleanup()
{
    guiBuilder = nullptr;
    m_table.reset();
    traceLevelMask = 0;
}

// The builder belongs to m_table and guiBuilder only borrows it. The pointer is published after
// the loop, when all messages are in. The table stays installed until cleanup.
void tst_PropertyClass::installTable(const QMap<QString, QString> &messages)
{
    m_table = std::make_unique<GUIBuilder>();
    for (auto it = messages.constBegin(); it != messages.constEnd(); ++it)
        m_table->setMessage(it.key(), it.value());
    guiBuilder = m_table.get();
}

void tst_PropertyClass::booleanClass()
{
    // With a bool as default value the constructor picks the type Boolean itself and turns true
    // into the text "Yes". Page and group are stored in their normal form: "Debugging" becomes
    // "Debug" and "Build Options" becomes "Build".
    const PropertyClass yes(QStringLiteral("flag"),
                            QStringLiteral("Debugging"),
                            QStringLiteral("Build Options"),
                            QStringLiteral("Flag"),
                            QStringLiteral("A flag"),
                            true,
                            7);
    QCOMPARE(yes.type(), int(PropertyClass::Boolean));
    QCOMPARE(yes.defaultValue(), QStringLiteral("Yes"));
    QCOMPARE(yes.enumerations(), (QStringList{"No", "Yes"}));
    QCOMPARE(yes.order(), 7);
    QCOMPARE(yes.page(), QStringLiteral("Debug"));
    QCOMPARE(yes.group(), QStringLiteral("Build"));
    QCOMPARE(yes.description(), QStringLiteral("A flag"));
    // A value without text of its own falls back to the default of its class, here "Yes".
    const SimplePropertyValue empty(&yes, QString());
    QVERIFY(empty.toBool());

    // The counterpart with false shows that the result above came from the default and is not the
    // same for every empty value.
    const PropertyClass no(QStringLiteral("flag"), {}, {}, {}, {}, false, 0);
    QCOMPARE(no.defaultValue(), QStringLiteral("No"));
    QVERIFY(!SimplePropertyValue(&no, QString()).toBool());
}

// In the first rows the page "x" is a neutral filler and the group is under test; from "General"
// on, the group is empty and the page is under test.
void tst_PropertyClass::normalisation_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("normalPage");
    QTest::addColumn<QString>("normalGroup");

    QTest::newRow("Options cut") << "x"
                                 << "Build Options"
                                 << "x"
                                 << "Build";
    QTest::newRow("Settings cut") << "x"
                                  << "Editor Settings"
                                  << "x"
                                  << "Editor";
    // The inner " Settings" has to survive. Cutting at whichever of the two words comes first
    // would leave just "A".
    QTest::newRow("Options first") << "x"
                                   << "A Settings B Options"
                                   << "x"
                                   << "A Settings B";
    // The blank belongs to what is cut, so a group that is nothing but the word keeps its name
    // instead of becoming empty.
    QTest::newRow("no leading blank") << "x"
                                      << "Options"
                                      << "x"
                                      << "Options";
    QTest::newRow("case-sensitive") << "x"
                                    << "Build options"
                                    << "x"
                                    << "Build options";
    // Three page names, this one and the next two, are merged into "Code"; the comparison is
    // exact, as the row with the lower-case "general" shows.
    QTest::newRow("General") << "General"
                             << ""
                             << "Code"
                             << "";
    QTest::newRow("C/C++") << "C/C++"
                           << ""
                           << "Code"
                           << "";
    QTest::newRow("Linker") << "Linker"
                            << ""
                            << "Code"
                            << "";
    QTest::newRow("Debugging") << "Debugging"
                               << ""
                               << "Debug"
                               << "";
    QTest::newRow("Debug stays") << "Debug"
                                 << ""
                                 << "Debug"
                                 << "";
    QTest::newRow("page case matters") << "general"
                                       << ""
                                       << "general"
                                       << "";
}

void tst_PropertyClass::normalisation()
{
    QFETCH(QString, page);
    QFETCH(QString, group);
    QFETCH(QString, normalPage);
    QFETCH(QString, normalGroup);
    // The argument order differs from the constructor taking a bool: here the group comes second
    // and the page sixth, after the default value, whereas there the page comes second and the
    // group third. Both are strings, so the compiler does not notice a swap.
    const PropertyClass propertyClass(QStringLiteral("n"), group, {}, {}, {}, page, 4);
    QCOMPARE(propertyClass.page(), normalPage);
    QCOMPARE(propertyClass.group(), normalGroup);
}

void tst_PropertyClass::enumerationPairs_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("enumerations");
    QTest::addColumn<QStringList>("shown");

    // "b" has no text to show and gets an empty one, which keeps both lists equally long, so that
    // an index into one fits the other.
    QTest::newRow("pairs") << QStringList{"a~~Alpha", "b"} << QStringList{"a", "b"}
                           << QStringList{"Alpha", ""};
    // Whether the list is split at all depends on its first item. "a" has no "~~", so "b~~Beta"
    // stays whole and there are no display texts.
    QTest::newRow("first item decides")
            << QStringList{"a", "b~~Beta"} << QStringList{"a", "b~~Beta"} << QStringList{};
    QTest::newRow("third part ignored")
            << QStringList{"a~~A~~extra", "b~~B"} << QStringList{"a", "b"} << QStringList{"A", "B"};
    // The separator alone is enough to count as a pair: the result is one empty display text, not
    // an empty list.
    QTest::newRow("empty shown") << QStringList{"a~~"} << QStringList{"a"} << QStringList{""};
    QTest::newRow("empty list") << QStringList{} << QStringList{} << QStringList{};
}

void tst_PropertyClass::enumerationPairs()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, enumerations);
    QFETCH(QStringList, shown);
    // Starts with a pair of its own, so each row also checks that setEnumerations replaces the old
    // lists; the "empty list" row has to leave both empty.
    PropertyClass propertyClass(QStringLiteral("e"), {}, {}, {}, {}, {}, 10, {"old~~Old"});
    propertyClass.setEnumerations(items);
    QCOMPARE(propertyClass.enumerations(), enumerations);
    QCOMPARE(propertyClass.displayTexts(), shown);
}

void tst_PropertyClass::byNameWithoutTable()
{
    // Both trace bits are on, so the empty trace at the end shows that having no table at all is
    // not reported, unlike a table that lacks the page.
    traceLevelMask = 0x3;
    m_trace->take();
    const PropertyClass propertyClass(QStringLiteral("Environment/Editor/Tabs"), 3, 5);
    QCOMPARE(propertyClass.name(), QStringLiteral("Environment/Editor/Tabs"));
    QCOMPARE(propertyClass.type(), 3);
    QCOMPARE(propertyClass.order(), 5);
    QVERIFY(propertyClass.page().isEmpty());
    QVERIFY(propertyClass.shortText().isEmpty());
    QVERIFY(propertyClass.enumerations().isEmpty());
    QCOMPARE(m_trace->take(), QString());
}

void tst_PropertyClass::byNameWithFullTable()
{
    const QString n = QStringLiteral("Environment/Find/Mode");
    // Each key is the full property name plus a suffix. The texts are raw: page and group still go
    // through the normalisation, and the empty parts in the ";" list are dropped, which leaves two
    // of its entries.
    installTable({{n + ".page", "General"},
                  {n + ".group", "Search Options"},
                  {n + ".short", "Mode"},
                  {n + ".long", "How to search"},
                  {n + ".default", "fast"},
                  {n + ".enumerates", ";fast;;slow~~Slow;"},
                  {n + ".suffix", "ms"},
                  {n + ".minimum", "-3"},
                  {n + ".maximum", "12x"}});
    const PropertyClass propertyClass(n, 10, 0);
    QCOMPARE(propertyClass.page(), QStringLiteral("Code"));
    QCOMPARE(propertyClass.group(), QStringLiteral("Search"));
    QCOMPARE(propertyClass.shortText(), QStringLiteral("Mode"));
    QCOMPARE(propertyClass.description(), QStringLiteral("How to search"));
    QCOMPARE(propertyClass.defaultValue(), QStringLiteral("fast"));
    // No "~~" splitting for tables: the parts are taken as they are.
    QCOMPARE(propertyClass.enumerations(), (QStringList{"fast", "slow~~Slow"}));
    QVERIFY(propertyClass.displayTexts().isEmpty());
    QCOMPARE(propertyClass.suffix(), QStringLiteral("ms"));
    // The numbers are converted from text: "-3" gives -3, while "12x" is not a number as a whole
    // and gives 0 rather than 12.
    QCOMPARE(propertyClass.minimum(), -3);
    QCOMPARE(propertyClass.maximum(), 0);
}

void tst_PropertyClass::byNameWithOnlyPage()
{
    // Keys are case-sensitive, so "X.group" does not serve the property "x". Once the page is
    // found, other missing messages leave their fields empty without a trace line.
    installTable({{"x.page", "Editor"}, {"X.group", "other case"}});
    traceLevelMask = 0x3;
    m_trace->take();
    const PropertyClass propertyClass(QStringLiteral("x"), 4, 0);
    QCOMPARE(propertyClass.page(), QStringLiteral("Editor"));
    QVERIFY(propertyClass.group().isEmpty());
    QVERIFY(propertyClass.shortText().isEmpty());
    QVERIFY(propertyClass.defaultValue().isEmpty());
    QCOMPARE(m_trace->take(), QString());
}

void tst_PropertyClass::byNameMissingPageWarnsOnlyWithWarningBit()
{
    installTable({{"y.short", "Why"}});
    m_trace->take();
    // The same incomplete table is read twice: bit 0x1 alone keeps the missing page quiet, bit 0x2
    // lets the warning through.
    traceLevelMask = 0x1;
    PropertyClass quiet(QStringLiteral("y"), 4, 0);
    QCOMPARE(m_trace->take(), QString());
    traceLevelMask = 0x2;
    PropertyClass loud(QStringLiteral("y"), 4, 0);
    QCOMPARE(m_trace->take(),
             QStringLiteral("warning: PropertyClass::PropertyClass GUIBuilder message y.page not "
                            "found\n"));
    // A missing page does not end the lookup; the short text is still taken from the table.
    QCOMPARE(loud.shortText(), QStringLiteral("Why"));
    QVERIFY(loud.page().isEmpty());
}

void tst_PropertyClass::baseHasNoCompanionValue()
{
    const PropertyClass propertyClass(QStringLiteral("c"), {}, {}, {}, {}, {}, 4);
    QString out = QStringLiteral("untouched");
    // A null, an ordinary and a Boolean-like text all give false, and the output string must keep
    // its earlier content.
    for (const QString &text : {QString(), QStringLiteral("x"), QStringLiteral("Yes")}) {
        QVERIFY(!propertyClass.companionValue(text, &out));
        QCOMPARE(out, QStringLiteral("untouched"));
    }
}

void tst_PropertyClass::messageTableLookup()
{
    // A local builder is enough, since message() is asked directly and guiBuilder plays no part.
    GUIBuilder builder;
    QVERIFY(builder.loadMessagesFromData("<messages>"
                                         "<message key=\"a.caption\">Find &amp; Replace</message>"
                                         "<message key=\"A.caption\">upper</message>"
                                         "<message key=\"empty\"></message>"
                                         "<other key=\"b\">ignored</other>"
                                         "</messages>"));
    QCOMPARE(builder.message(QStringLiteral("a.caption")), QStringLiteral("Find & Replace"));
    QCOMPARE(builder.message(QStringLiteral("A.caption")), QStringLiteral("upper"));
    // An unknown key gives a null string, and so does "b", because its element is not a <message>.
    // For the empty message only emptiness is checked, not whether it is null.
    QVERIFY(builder.message(QStringLiteral("missing")).isNull());
    QVERIFY(builder.message(QStringLiteral("b")).isNull());
    const QString empty = builder.message(QStringLiteral("empty"));
    QVERIFY(empty.isEmpty());
}

void tst_PropertyClass::messageFileDamagedLeavesTableAlone_data()
{
    QTest::addColumn<QByteArray>("data");
    // The entry for "k" is complete before the data breaks off, so this row fails if entries are
    // stored while the rest is still being parsed.
    QTest::newRow("truncated") << QByteArray("<messages><message key=\"k\">new</mess");
    QTest::newRow("wrong root") << QByteArray("<texts><message key=\"k\">new</message></texts>");
    QTest::newRow("empty") << QByteArray();
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end: 3 bytes plus the 10 of "<messages>" make 13.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe<messages>", 13);
}

void tst_PropertyClass::messageFileDamagedLeavesTableAlone()
{
    QFETCH(QByteArray, data);
    GUIBuilder builder;
    // Uses the key that the damaged data also contains, so a partial load would show up as "new"
    // instead of "old".
    builder.setMessage(QStringLiteral("k"), QStringLiteral("old"));
    QString error;
    QVERIFY(!builder.loadMessagesFromData(data, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(builder.message(QStringLiteral("k")), QStringLiteral("old"));
    QCOMPARE(builder.messages().size(), 1);

    // A file that can't be opened fails in the same way, and the error text names the file.
    QVERIFY(!builder.loadMessages(m_dir->filePath(QStringLiteral("no-such-file.xml")), &error));
    QVERIFY(error.contains(QLatin1String("no-such-file.xml")));
}

// Only a QCoreApplication is created, so tests added here can't use widgets. The .moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_PropertyClass)
#include "tst_propertyclass.moc"
