/*
 * Checks how macros of the form $(Name) and $(Name:default) are replaced in text, with values
 * looked up in a caller's table, then among the global macros, then among the system macros. Every
 * test starts from the expander that init fills, and the two flags of expand admit the global and
 * the system macros, in that order. Some names take their value from the clock, and macros that
 * lead back to themselves must still come to an end.
 */
#include "projects/macroexpander.h"
#include "testregistry.h"

#include <QRegularExpression>
#include <QTest>

class tst_MacroExpander : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void expand_data();
    void expand();
    void tablesAreSearchedInOrder();
    void systemMacrosAlone();
    void globalMacros();
    void dynamicNames();
    void selfReferenceEnds();

private:
    MacroExpander m_expander;
};

void tst_MacroExpander::init()
{
    // A fresh expander drops what the previous test changed; globalMacros, for one, removes
    // Shared.
    m_expander = MacroExpander();
    m_expander.setSystemMacro("AmbrelDir", "/opt/ambrel");
    m_expander.setSystemMacro("Shared", "system");
    m_expander.setGlobalMacro("Shared", "global");
    // The value is itself a macro, so a result shows whether a looked-up value was expanded
    // further.
    m_expander.setGlobalMacro("Tool", "$(AmbrelDir)/bin");
}

void tst_MacroExpander::expand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("plain") << "no macros"
                           << "no macros";
    QTest::newRow("macro") << "$(A)/x"
                           << "alpha/x";
    QTest::newRow("two macros") << "$(A)$(B)"
                                << "alphabeta";
    QTest::newRow("lone $") << "$"
                            << "$";
    QTest::newRow("$ before other") << "a$b"
                                    << "a$b";
    QTest::newRow("doubled $") << "$$"
                               << "$";
    QTest::newRow("doubled $ before macro") << "$$(A)"
                                            << "$(A)";
    QTest::newRow("undefined") << "$(Nope)"
                               << "$(Nope)";
    QTest::newRow("default") << "$(Nope:fallback)"
                             << "fallback";
    QTest::newRow("empty default") << "[$(Nope:)]"
                                   << "[]";
    QTest::newRow("defined ignores default") << "$(A:fallback)"
                                             << "alpha";
    QTest::newRow("present but empty") << "[$(Empty:x)]"
                                       << "[]";
    QTest::newRow("value not expanded") << "$(Ref)"
                                        << "$(A)";
    // A default that is used gets scanned again: the first pass leaves $(B), the next turns it
    // into beta.
    QTest::newRow("default macro expands") << "$(Nope:$(B))"
                                           << "beta";
    QTest::newRow("literal default") << "$(Nope::$(B))"
                                     << "$(B)";
    // One literal default calls off the re-scan for the whole text, including the ordinary default
    // before it, so the $(A) from the first pass stays.
    QTest::newRow("literal default clears the pass") << "$(Nope:$(A)) $(Nope::x)"
                                                     << "$(A) x";
    // The first pass gives $(B) $(A). The re-scan that the default asks for covers the whole text,
    // so the $(A) that came out of Ref is replaced too, unlike in the row with $(Ref) alone.
    QTest::newRow("value expanded on re-scan") << "$(Nope:$(B)) $(Ref)"
                                               << "beta alpha";
    QTest::newRow("parentheses in name") << "$(f(1))"
                                         << "call";
    QTest::newRow("names not trimmed") << "$( A)"
                                       << "$( A)";
    QTest::newRow("case sensitive") << "$(a)"
                                    << "$(a)";
    // The one closing parenthesis belongs to $(B), so the outer macro stays open: its $ is dropped
    // and the scan goes on, still finding $(B).
    QTest::newRow("unclosed") << "$(A $(B)"
                              << "(A beta";
    QTest::newRow("unclosed at end") << "x$(A"
                                     << "x(A";
    QTest::newRow("nested default") << "$(Nope:$(Nope2:$(A)))"
                                    << "alpha";
}

void tst_MacroExpander::expand()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const MacroExpander::Table table
            = {{"A", "alpha"}, {"B", "beta"}, {"Ref", "$(A)"}, {"Empty", ""}, {"f(1)", "call"}};
    // Both flags are off, so the macros set in init cannot answer for a name that this table
    // lacks.
    QCOMPARE(m_expander.expand(text, table, false, false), expected);
}

void tst_MacroExpander::tablesAreSearchedInOrder()
{
    const MacroExpander::Table table = {{"Shared", "caller"}};
    QCOMPARE(m_expander.expand("$(Shared)", table, true, true), QString("caller"));
    QCOMPARE(m_expander.expand("$(Shared)", {}, true, true), QString("global"));
    QCOMPARE(m_expander.expand("$(Shared)", {}, false, true), QString("system"));
    QCOMPARE(m_expander.expand("$(Shared)", {}, false, false), QString("$(Shared)"));
    QCOMPARE(m_expander.replaceMacros("$(Tool)"), QString("$(AmbrelDir)/bin"));
}

void tst_MacroExpander::systemMacrosAlone()
{
    // Tool is a global macro and ProjectDir is not set in init, so both stay as written.
    QCOMPARE(m_expander.replaceSystemMacros("$(AmbrelDir)/$(ProjectDir)/$(Tool)"),
             QString("/opt/ambrel/$(ProjectDir)/$(Tool)"));
}

void tst_MacroExpander::globalMacros()
{
    QCOMPARE(m_expander.globalMacro("Shared"), QString("global"));
    // A name without a global value falls back to the system macro. The reverse does not hold, as
    // the lookup of Tool among the system macros shows.
    QCOMPARE(m_expander.globalMacro("AmbrelDir"), QString("/opt/ambrel"));
    QVERIFY(m_expander.globalMacro("Nope").isNull());
    QVERIFY(m_expander.systemMacro("Tool").isNull());
    // An empty value removes the entry instead of storing it, which uncovers the system value.
    m_expander.setGlobalMacro("Shared", "");
    QCOMPARE(m_expander.globalMacro("Shared"), QString("system"));
    QVERIFY(!m_expander.globalMacros().contains("Shared"));

    // The shared expander is one object: what is set through it is there on the next call.
    MacroExpander *shared = MacroExpander::instance();
    QVERIFY(shared && shared != &m_expander);
    shared->setGlobalMacro("SharedProbe", "kept");
    QCOMPARE(MacroExpander::instance()->globalMacro("SharedProbe"), QString("kept"));
    // The shared object outlives this test, so the probe is taken out again.
    shared->setGlobalMacro("SharedProbe", "");
    QVERIFY(MacroExpander::instance()->globalMacro("SharedProbe").isNull());
}

void tst_MacroExpander::dynamicNames()
{
    QString value = "untouched";
    // An unknown name must return false and leave the output alone, which the preset text proves.
    QVERIFY(!MacroExpander::dynamicDateTimeMacro("Nope", &value));
    QCOMPARE(value, QString("untouched"));

    // The date is taken before and after the calls, so the test still passes when midnight falls
    // between them.
    const QDate before = QDate::currentDate();
    const qint64 secondsBefore = QDateTime::currentSecsSinceEpoch();
    // The table makes the names known, but the clock supplies the values: the year must not come
    // out as "stored".
    const MacroExpander::Table table = {{"DateYear", "stored"},
                                        {"DateMonth", ""},
                                        {"DateDay", ""},
                                        {"Time", ""},
                                        {"UnixTime", ""},
                                        {"Date", ""}};
    const QString year = m_expander.expand("$(DateYear)", table, false, false);
    const QString month = m_expander.expand("$(DateMonth)", table, false, false);
    const QString day = m_expander.expand("$(DateDay)", table, false, false);
    const QString time = m_expander.expand("$(Time)", table, false, false);
    const qint64 unixTime = m_expander.expand("$(UnixTime)", table, false, false).toLongLong();
    const QString date = m_expander.expand("$(Date)", table, false, false);
    const QDate after = QDate::currentDate();

    QVERIFY(year == before.toString("yyyy") || year == after.toString("yyyy"));
    QCOMPARE(month.size(), 2);
    QCOMPARE(day.size(), 2);
    QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(time).hasMatch());
    QVERIFY(unixTime >= secondsBefore && unixTime <= QDateTime::currentSecsSinceEpoch());
    QVERIFY(date == QLocale().toString(before, "d MMMM yyyy")
            || date == QLocale().toString(after, "d MMMM yyyy"));
    // Only names present in a searched table expand.
    QCOMPARE(m_expander.expand("$(TimeHour)", table, false, false), QString("$(TimeHour)"));
}

void tst_MacroExpander::selfReferenceEnds()
{
    const MacroExpander::Table table = {{"A", "$(B)"}, {"B", "$(A)"}, {"Grow", "x$(Grow:)"}};
    // An undefined name that holds the macro character reproduces itself on every pass.
    QCOMPARE(m_expander.expand("$(A$(C))", table, false, false), QString("$(A$(C))"));
    // The default leaves $(A) and asks for a re-scan, which gives $(B). A value from the table
    // asks for no further pass, so the circle is never closed.
    QCOMPARE(m_expander.expand("$(Nope:$(A))", table, false, false), QString("$(B)"));
    // Grow's value refers to itself, so each further pass could add another x. The size check
    // asserts that this stops early, without fixing the number of passes.
    const QString grown = m_expander.expand("$(Nope:$(Grow))", table, false, false);
    QVERIFY(grown.startsWith("x"));
    QVERIFY(grown.size() < 100);
}

QTEST_GUILESS_MAIN(tst_MacroExpander)
#include "tst_macroexpander.moc"
