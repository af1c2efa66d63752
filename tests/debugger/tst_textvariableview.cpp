/*
 * Checks how variable values become display text, both through TextVariableView and through the
 * free formatting functions. Most rows walk expressions of a VariableTarget into a view and
 * compare the text it gathers; other tests call the view's begin, add and end methods directly.
 * The formatting functions read the global environment settings, so initTestCase() installs a
 * settings object once and init() puts two shared options back before each test run. Tests that
 * need another setting change it themselves before they format.
 */
#include "testregistry.h"
#include "variabletarget.h"

#include "debugger/textvariableview.h"
#include "debugger/views/variableformat.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The view settings that the rendering rows vary, bundled so that one data column carries them
// all. A row starts from these defaults and changes only what it is about.
struct RenderOptions
{
    // A display code rather than a plain number base: 16, 10, 8 and 2 are bases, 1 shows
    // characters and 11 unsigned decimal.
    int format = 10;
    int maximumElements = 10;
    bool showTypes = false;
    bool showNames = true;
    bool charPointersAsStrings = true;
    QString floatFormat;
    bool expandNested = true;
    bool newline = false;
};

// Walks all the expressions into one view, so that the separators between top-level items are part
// of the result. The outcome of each walk is not checked here; a failed one shows only as a
// difference in the text.
QString rendered(VariableTarget &target, const QStringList &expressions, const RenderOptions &o)
{
    // The arguments are positional and many are neighbouring bools, so a swapped pair still
    // compiles. The fifth and ninth stay fixed for all rows.
    TextVariableView view(o.format,
                          o.maximumElements,
                          o.showTypes,
                          o.showNames,
                          true,
                          o.charPointersAsStrings,
                          o.floatFormat,
                          o.expandNested,
                          false,
                          o.newline);
    for (const QString &expression : expressions)
        target.walkExpression(DebugContext(), expression, expression, &view);
    return view.text;
}

} // namespace

// Lets QTest keep RenderOptions in a data column. It has to stand at global scope, after the full
// type and before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(RenderOptions)

class tst_TextVariableView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void rendersWalkedValues_data();
    void rendersWalkedValues();
    void containerValueAndSeparators();
    void topLevelValueIsKept();
    void onlyPlainCharPointersAreStrings_data();
    void onlyPlainCharPointersAreStrings();
    void displayRadixFollowsTheSetting_data();
    void displayRadixFollowsTheSetting();
    void formatsValues_data();
    void formatsValues();
    void numberTipRowsFollowTheSettings();

private:
    // Declared before m_settings, so it is destroyed after it and the directory outlives the
    // settings whose paths lie in it.
    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

void tst_TextVariableView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir.filePath("a.xml")),
                                                       Path(m_dir.filePath("b.xml")));
    // The global only points at the object; the fixture keeps ownership, so m_settings must live
    // as long as tests read options.
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
}

// QTest runs this before each data row too, so a format set by one row does not leak into the
// next. The data tip options are not reset here.
void tst_TextVariableView::init()
{
    setDebuggerOption(EnvironmentOption::VariableDisplayFormat, QStringLiteral("Decimal"));
    setDebuggerOption(EnvironmentOption::FloatingPointFormat, QStringLiteral("%g"));
}

void tst_TextVariableView::rendersWalkedValues_data()
{
    QTest::addColumn<QStringList>("expressions");
    QTest::addColumn<RenderOptions>("options");
    QTest::addColumn<QString>("expected");

    // The baseline for the rows. Changes to o carry over to the following rows until it is set
    // back to plain, so the order of rows and assignments matters.
    const RenderOptions plain;
    RenderOptions o;
    QTest::newRow("structure") << QStringList{"pt"} << plain << "pt={x=1, flags=2, label=hi}";
    o = plain;
    o.charPointersAsStrings = false;
    // With strings off the pointer prints as its address in the chosen base: 536871056 is
    // 0x20000090.
    QTest::newRow("character pointer as a number")
            << QStringList{"pt"} << o << "pt={x=1, flags=2, label=536871056}";
    o = plain;
    o.maximumElements = 3;
    QTest::newRow("array cut to the maximum") << QStringList{"arr"} << o << "arr=[1, 2, 3,...]";
    // The cut mark appears only when elements are left over: five elements with a limit of five
    // print without it.
    o.maximumElements = 5;
    QTest::newRow("array of exactly the maximum")
            << QStringList{"arr"} << o << "arr=[1, 2, 3, 4, 5]";
    // The limit counts at each level separately: two elements of each row, then two rows, each
    // list with its own mark.
    o.maximumElements = 2;
    QTest::newRow("nested arrays close with their own cut")
            << QStringList{"grid"} << o << "grid=[[1, 2,...], [4, 5,...],...]";
    o = plain;
    // Only top-level names are dropped; structure members keep theirs.
    o.showNames = false;
    o.maximumElements = 3;
    QTest::newRow("names off at the top")
            << QStringList{"pt", "arr"} << o << "{x=1, flags=2, label=hi}, [1, 2, 3,...]";
    QTest::newRow("scalar with names off is the bare value") << QStringList{"n"} << o << "7";
    o = plain;
    o.expandNested = false;
    QTest::newRow("not expanded, however deep")
            << QStringList{"pt", "grid", "n"} << o << "pt={...}, grid=[...], n=7";
    o = plain;
    o.showTypes = true;
    QTest::newRow("types") << QStringList{"n", "pt"} << o
                           << "int n=7, struct point pt={int x=1, unsigned int flags=2, "
                              "char * label=hi}";
    o = plain;
    // Hexadecimal and binary are padded to the value's size, so the four-byte 7 takes 8
    // hexadecimal or 32 binary digits.
    o.format = 16;
    QTest::newRow("hexadecimal") << QStringList{"n"} << o << "n=0x00000007";
    o.format = 2;
    QTest::newRow("binary") << QStringList{"n"} << o << "n=0b00000000000000000000000000000111";
    // Control characters come out as a visible escape. The doubled backslash means the text holds
    // a real backslash, then u0001.
    o.format = 1;
    QTest::newRow("character") << QStringList{"arr"} << o
                               << "arr=[\\u0001, \\u0002, "
                                  "\\u0003, \\u0004, \\u0005]";
    o = plain;
    o.floatFormat = QStringLiteral("%.3f");
    QTest::newRow("float format") << QStringList{"d"} << o << "d=2.500";
    o = plain;
    // The newline replaces the comma between top-level items only; array elements stay on one
    // line.
    o.newline = true;
    QTest::newRow("newline between top-level items")
            << QStringList{"n", "arr"} << o << "n=7\narr=[1, 2, 3, 4, 5]";
}

void tst_TextVariableView::rendersWalkedValues()
{
    QFETCH(QStringList, expressions);
    QFETCH(RenderOptions, options);
    QFETCH(QString, expected);

    VariableTarget target;
    QCOMPARE(rendered(target, expressions, options), expected);
}

// Drives the view by hand, without a target. Each begin call returns a handle that its matching
// end call takes, and the inner container is closed first.
void tst_TextVariableView::containerValueAndSeparators()
{
    TextVariableView view(10, 10, false, true, true, true, QString(), true, true, false);
    // A container with a value of its own prints it before the brace, in hexadecimal although the
    // view's format is 10. The array below gets an empty value, so its bracket follows the equals
    // sign directly, and its index name is left out.
    void *outer = view.beginStructure(
            "s", "s", ExpressionValue::fromUnsigned(0x20, 4), "struct S", "0x20", 8);
    view.addValue("a", "s.a", ExpressionValue::fromSigned(1, 4), "int", "0x20");
    void *inner = view.beginArray("v", "s.v", ExpressionValue(), "int [1]", "0x24", 4);
    view.addValue("[0]", "s.v[0]", ExpressionValue::fromSigned(2, 4), "int", "0x24");
    view.endArray(inner);
    view.endStructure(outer);
    QCOMPARE(view.text, QStringLiteral("s=0x00000020{a=1, v=[2]}"));
}

void tst_TextVariableView::topLevelValueIsKept()
{
    VariableTarget target;
    // A view that has received nothing reports that it has no value.
    TextVariableView empty(10, 10, false, false, true, true, QString(), true, false, false);
    ExpressionValue value;
    QVERIFY(!empty.getValue(value));

    TextVariableView view(10, 10, false, false, true, true, QString(), true, false, false);
    QVERIFY(target.walkExpression(DebugContext(), "n", "n", &view));
    QCOMPARE(view.text, QStringLiteral("7"));
    QVERIFY(view.getValue(value));
    QCOMPARE(value.toInteger(), 7);
    // Members are no top-level values.
    TextVariableView structure(10, 10, false, false, true, true, QString(), true, false, false);
    QVERIFY(target.walkExpression(DebugContext(), "pt", "pt", &structure));
    QVERIFY(!structure.getValue(value));
}

// The match is on the spelling of the pointee type: "char const" gives mode 0 although C treats it
// as the same type as "const char".
void tst_TextVariableView::onlyPlainCharPointersAreStrings_data()
{
    QTest::addColumn<QString>("pointee");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<int>("mode");

    QTest::newRow("char") << "char" << true << 3;
    QTest::newRow("const char") << "const char" << true << 3;
    QTest::newRow("unsigned char") << "unsigned char" << true << 0;
    QTest::newRow("char const") << "char const" << true << 0;
    QTest::newRow("int") << "int" << true << 0;
    QTest::newRow("setting off") << "char" << false << 0;
}

void tst_TextVariableView::onlyPlainCharPointersAreStrings()
{
    QFETCH(QString, pointee);
    QFETCH(bool, setting);
    QFETCH(int, mode);

    TextVariableView view(10, 10, false, true, true, setting, QString(), true, false, false);
    int count = 4;
    QCOMPARE(int(view.pointerDisplayMode("p", pointee, 0x1000, count)), mode);
    // The element count is handed over as a variable and must come back unchanged.
    QCOMPARE(count, 4);
}

void tst_TextVariableView::displayRadixFollowsTheSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("radix");

    QTest::newRow("Hexadecimal") << "Hexadecimal" << 16;
    QTest::newRow("Decimal") << "Decimal" << 10;
    QTest::newRow("Binary") << "Binary" << 2;
    QTest::newRow("Unsigned Decimal") << "Unsigned Decimal" << 11;
    QTest::newRow("ASCII") << "ASCII" << 1;
    QTest::newRow("Octal") << "Octal" << 8;
    // Names are matched with their case; one that is not recognised gives 8, the same as Octal.
    QTest::newRow("other case") << "hexadecimal" << 8;
    QTest::newRow("unknown") << "Roman" << 8;
}

void tst_TextVariableView::displayRadixFollowsTheSetting()
{
    QFETCH(QString, setting);
    QFETCH(int, radix);

    setDebuggerOption(EnvironmentOption::VariableDisplayFormat, setting);
    QCOMPARE(getDisplayRadix(), radix);
}

void tst_TextVariableView::formatsValues_data()
{
    QTest::addColumn<QString>("defaultFormat");
    QTest::addColumn<ExpressionValue>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");

    // One byte wide, so the width shows in the result: signed decimal gives -1, while unsigned
    // reads the same bits, 0xff, as 255.
    const ExpressionValue minusOne = ExpressionValue::fromSigned(-1, 1);
    // Format -1 defers to the setting, while an explicit format overrides it. Here 26 is 0x1a,
    // padded to four bytes.
    QTest::newRow("default follows the setting")
            << "Hexadecimal" << ExpressionValue::fromSigned(26, 4) << -1 << "0x0000001a";
    QTest::newRow("a double stays decimal")
            << "Hexadecimal" << ExpressionValue::fromDouble(2.5) << -1 << "2.5";
    QTest::newRow("decimal") << "Hexadecimal" << minusOne << 10 << "-1";
    QTest::newRow("unsigned") << "Decimal" << minusOne << 11 << "255";
    // A byte needs up to three octal digits, so 8 becomes 010, and the leading 0 that marks octal
    // makes it 0010.
    QTest::newRow("octal") << "Decimal" << ExpressionValue::fromSigned(8, 1) << 8 << "0010";
    QTest::newRow("character") << "Decimal" << ExpressionValue::fromSigned(65, 1) << 1 << "A";
    QTest::newRow("text") << "Decimal" << ExpressionValue::fromString("hi") << -1 << "hi";
}

void tst_TextVariableView::formatsValues()
{
    QFETCH(QString, defaultFormat);
    QFETCH(ExpressionValue, value);
    QFETCH(int, format);
    QFETCH(QString, expected);

    setDebuggerOption(EnvironmentOption::VariableDisplayFormat, defaultFormat);
    QCOMPARE(formatVariableValue(value, format), expected);
}

void tst_TextVariableView::numberTipRowsFollowTheSettings()
{
    const int tips[] = {EnvironmentOption::DataTipAscii,
                        EnvironmentOption::DataTipBinary,
                        EnvironmentOption::DataTipOctal,
                        EnvironmentOption::DataTipDecimal,
                        EnvironmentOption::DataTipUnsigned,
                        EnvironmentOption::DataTipHexadecimal};
    // init() leaves these six alone, so the test sets each one before it checks anything.
    for (int tip : tips)
        setDebuggerOption(tip, QStringLiteral("No"));
    QVERIFY(!dataTipFormatsEnabled());
    QCOMPARE(formatNumberTip(ExpressionValue::fromSigned(65, 1)), QString());

    for (int tip : tips)
        setDebuggerOption(tip, QStringLiteral("Yes"));
    QVERIFY(dataTipFormatsEnabled());
    setDebuggerOption(EnvironmentOption::FloatingPointFormat, QStringLiteral("%.2f"));
    const QString row = QStringLiteral("<tr><td align=\"right\"><b>%1</b></td><td>%2</td></tr>");
    // The rows come in this fixed order, whatever the order in which the options were switched on.
    // Digits again follow the size: the one-byte 65 gives two hexadecimal and eight binary digits.
    QCOMPARE(formatNumberTip(ExpressionValue::fromSigned(65, 1)),
             row.arg("Decimal:&nbsp;", "65") + row.arg("Hexadecimal:&nbsp;", "0x41")
                     + row.arg("Binary:&nbsp;", "0b01000001") + row.arg("Octal:&nbsp;", "0101")
                     + row.arg("ASCII:&nbsp;", "A") + row.arg("Unsigned:&nbsp;", "65"));
    // The float format goes to the decimal row only.
    QVERIFY(formatNumberTip(ExpressionValue::fromDouble(2.5))
                    .startsWith(row.arg("Decimal:&nbsp;", "2.50")));
    // Values that are no numbers give their plain text and no rows.
    QCOMPARE(formatNumberTip(ExpressionValue::fromBool(true)), QStringLiteral("true"));
    QCOMPARE(formatNumberTip(ExpressionValue::fromString("abc")), QStringLiteral("abc"));

    // Switches off all but the hexadecimal row, to show that each option governs its own row. The
    // two-byte 255 then pads to four digits.
    setDebuggerOption(EnvironmentOption::DataTipAscii, QStringLiteral("No"));
    setDebuggerOption(EnvironmentOption::DataTipBinary, QStringLiteral("No"));
    setDebuggerOption(EnvironmentOption::DataTipOctal, QStringLiteral("No"));
    setDebuggerOption(EnvironmentOption::DataTipUnsigned, QStringLiteral("No"));
    setDebuggerOption(EnvironmentOption::DataTipDecimal, QStringLiteral("No"));
    QCOMPARE(formatNumberTip(ExpressionValue::fromSigned(255, 2)),
             row.arg("Hexadecimal:&nbsp;", "0x00ff"));
}

QTEST_MAIN(tst_TextVariableView)
#include "tst_textvariableview.moc"
