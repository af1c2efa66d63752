// Date objects under UTC and under a zone with summer time: construction from a time value
// and from fields, getters and their UTC twins, setters that keep the fields they are not
// given, day and month roll-over, the range of time values and the time-zone offset.
// Rows that the dialect shares with ECMAScript are also run under node in the same zone.
#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"
#include "testregistry.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include <ctime>
#include <memory>

// Runs short date scripts in the engine with the process's TZ variable set to one of two zones and
// compares the text of each result with a stored answer. The rows of one table drive both the
// engine test and a comparison with node, which gets the same scripts and has to give the same
// answers. Where a table would be too small or could not be fixed in advance, for the current day
// and for a walk through thousands of years, QDate and QDateTime supply the expected values
// instead. A test sets its zone before it makes a script context, and cleanup() takes the zone
// away again afterwards.
class tst_Date : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void scripts_data();
    void scripts();
    void agreesWithNode_data();
    void agreesWithNode();
    void currentDateIsToday_data();
    void currentDateIsToday();
    void calendarAgreesWithQDate_data();
    void calendarAgreesWithQDate();
    void texts();
};

namespace {

// The first entry selects the utc answers of a row and any other entry selects the berlin ones, so
// a further zone would also need its own answer column. In scripts_data() the test for the first
// entry compares pointers, which works because the loop variable is copied from this array.
const char *const zones[] = {"UTC", "Europe/Berlin"};

// Changes the zone for the whole process, Qt's and the C library's view alike, so it has to come
// before the script or the QDate call that depends on it.
void setZone(const QByteArray &zone)
{
    // The environment alone is not enough: the C library keeps the zone it has already worked out
    // until tzset() reads TZ again.
    qputenv("TZ", zone);
    tzset();
}

// Gives a script its own new context, so that a "var d" of one row cannot be seen by another. A
// failure is folded into the returned text, as in "error:TypeError: Date object required", which
// lets error rows sit in the same table as ordinary ones.
QString evaluatedDate(const QString &source)
{
    // The context has to outlive the result, because the conversions below still use both the
    // context and the result's object.
    ESContext context;
    context.initialise();
    const ESResult result = context.evaluate(QString(), source);
    if (result.kind != ESResult::Normal) {
        // A thrown primitive, or an object value with a null pointer, has no name and message to
        // read, so it is reported as the bare word.
        if (!result.value.isObject() || !result.value.object)
            return QStringLiteral("error");
        ESContext *c = &context;
        ESObject *error = result.value.object;
        return QStringLiteral("error:")
               + toString(c, getProperty(c, error, internString(QStringLiteral("name"))))
               + QStringLiteral(": ")
               + toString(c, getProperty(c, error, internString(QStringLiteral("message"))));
    }
    // The result is compared as text, so a number 31 and a string '31' look alike here; the rows
    // check values, not types.
    return toString(&context, result.value);
}

// A script with its two answers. For example, new Date(2024, 0, 15, 0, 30) is half past midnight
// local time: under UTC its UTC day and hour are "15,0", while Berlin in winter is one hour ahead,
// so the same moment reads "14,23".
struct DateRow
{
    // The last expression gives the answer. The text is also used in the row's tag, so a failing
    // row shows its script. For rows compared with node the answer must be neither empty nor
    // contain a line break, since node's output is split into lines and empty ones are dropped.
    const char *script;
    // The answer under UTC and under Europe/Berlin.
    const char *utc;
    // Differs from the utc answer where local fields and time values meet. From 31 March to 1
    // April 2024 Berlin loses the skipped hour, so the difference is 23 hours, 82800000 ms,
    // against 86400000 ms under UTC.
    const char *berlin;
    // Whether node answers the same.
    bool node;
};

// Every row builds its date from local fields or from a time value, so that the answer is
// fixed for each zone.
const DateRow dateRows[] = {
        // Construction.
        {"(new Date(2020, 0, 1)).getFullYear()", "2020", "2020", true},
        {"var d = new Date(2020, 5, 15, 13, 45, 30, 250);"
         "d.getMonth() + ',' + d.getDate() + ',' + d.getHours() + ',' + d.getMinutes() + ',' + "
         "d.getSeconds() + ',' + "
         " d.getMilliseconds()",
         "5,15,13,45,30,250",
         "5,15,13,45,30,250",
         true},
        {"(new Date(0)).getTime()", "0", "0", true},
        {"(new Date(-1.5)).getTime() + (new Date(2.5)).getTime()", "1", "1", true},
        // Time values keep their fractions; the fields read them floored.
        {"var d = new Date(0); d.setTime(7.9) + ',' + d.getMilliseconds()",
         "7.9,7",
         "7.9,7",
         false},
        {"(new Date(0)).getHours()", "0", "1", true},
        {"(new Date(1e12)).getUTCFullYear()", "2001", "2001", true},
        // A two-digit year is that year.
        {"(new Date(99, 0)).getFullYear()", "99", "99", false},
        {"(new Date(2020, 12, 1)).getFullYear() * 100 + (new Date(2020, 12, 1)).getMonth()",
         "202100",
         "202100",
         true},
        {"(new Date(2020, 0, 0)).getDate()", "31", "31", true},
        {"var d = new Date(2020, 0, 1); (new Date(d.getTime())).getDate()", "1", "1", true},
        {"var d = new Date(2020, 6, 4); (new Date(d)).getMonth()", "6", "6", true},
        {"var d = new Date(2020, 0, 1); d.valueOf() == d.getTime()", "true", "true", true},
        {"isNaN((new Date(NaN)).getFullYear())", "true", "true", true},
        {"isNaN((new Date(2020, NaN)).getTime())", "true", "true", true},
        {"isNaN((new Date('2020-01-01')).getTime())", "true", "true", false},
        // Sunday is 0.
        {"(new Date(2024, 3, 14)).getDay()", "0", "0", true},
        {"(new Date(2024, 3, 15)).getDay()", "1", "1", true},
        {"(new Date(2024, 3, 20)).getDay()", "6", "6", true},
        // Day boundaries, before 1970 too.
        {"(new Date(86399999)).getUTCDate()", "1", "1", true},
        {"(new Date(86400000)).getUTCDate()", "2", "2", true},
        {"var d = new Date(-1);"
         "d.getUTCFullYear() + ',' + d.getUTCMonth() + ',' + d.getUTCDate() + ',' + d.getUTCDay() "
         "+ ',' + "
         " d.getUTCHours() + ',' + d.getUTCMilliseconds()",
         "1969,11,31,3,23,999",
         "1969,11,31,3,23,999",
         true},
        {"var d = new Date(2021, 11, 31, 23, 59, 59, 999); d.setMilliseconds(1000);"
         "d.getFullYear() + ',' + d.getMonth() + ',' + d.getDate() + ',' + d.getHours()",
         "2022,0,1,0",
         "2022,0,1,0",
         true},
        {"var d = new Date(2024, 0, 1); d.setHours(-1); d.getFullYear() + ',' + d.getDate()",
         "2023,31",
         "2023,31",
         true},
        {"(new Date(2024, 1, 29)).getDate()", "29", "29", true},
        {"(new Date(1900, 1, 29)).getDate()", "1", "1", true},
        // UTC twins and the offset.
        {"var d = new Date(2024, 0, 15, 0, 30); d.getUTCDate() + ',' + d.getUTCHours()",
         "15,0",
         "14,23",
         true},
        {"(new Date(2024, 0, 15)).getTimezoneOffset()", "0", "-60", true},
        {"(new Date(2024, 6, 15)).getTimezoneOffset()", "0", "-120", true},
        {"var d = new Date(0); d.setUTCHours(5); d.getUTCHours() * 100 + d.getHours()",
         "505",
         "506",
         true},
        {"var d = new Date(0); d.setUTCFullYear(2000); d.getTime()",
         "946684800000",
         "946684800000",
         true},
        {"var d = new Date(2024, 0, 31, 23); d.setUTCDate(1); d.getMonth() * 100 + d.getDate()",
         "1",
         "1",
         true},
        // Summer time: a skipped hour moves forward, a repeated one is the earlier.
        {"(new Date(2024, 2, 31, 2, 30)).getHours()", "2", "3", true},
        {"(new Date(2024, 9, 27, 2, 30)).getTimezoneOffset()", "0", "-120", true},
        {"var d = new Date(2024, 2, 30, 12); d.setDate(31); d.getHours()", "12", "12", true},
        // One-argument setters keep the other fields.
        {"var d = new Date(2024, 3, 10, 8, 30, 20, 5); d.setHours(10);"
         "d.getHours() + ',' + d.getMinutes() + ',' + d.getSeconds() + ',' + d.getMilliseconds()",
         "10,30,20,5",
         "10,30,20,5",
         true},
        {"var d = new Date(2024, 3, 10, 8, 30, 20, 5); d.setSeconds(30);"
         "d.getMinutes() + ',' + d.getSeconds() + ',' + d.getMilliseconds()",
         "30,30,5",
         "30,30,5",
         true},
        {"var d = new Date(2024, 3, 10, 8, 30, 20, 5); d.setMinutes(5, 6);"
         "d.getHours() + ',' + d.getMinutes() + ',' + d.getSeconds() + ',' + d.getMilliseconds()",
         "8,5,6,5",
         "8,5,6,5",
         true},
        {"var d = new Date(2024, 3, 10, 8, 30, 20, 5); d.setMinutes(5, 6, 7);"
         "d.getMilliseconds()",
         "7",
         "7",
         true},
        {"var d = new Date(2024, 3, 10, 8, 30); d.setHours(10, 30, 0, 0);"
         "d.getDate() + ',' + d.getHours() + ',' + d.getMinutes() + ',' + d.getSeconds()",
         "10,10,30,0",
         "10,10,30,0",
         true},
        {"var d = new Date(2024, 3, 10, 8, 30); d.setMonth(0);"
         "d.getMonth() + ',' + d.getDate() + ',' + d.getHours() + ',' + d.getMinutes()",
         "0,10,8,30",
         "0,10,8,30",
         true},
        {"var d = new Date(2024, 3, 10, 8, 30); d.setMonth(0, 15);"
         "d.getFullYear() + ',' + d.getMonth() + ',' + d.getDate() + ',' + d.getHours()",
         "2024,0,15,8",
         "2024,0,15,8",
         true},
        {"var d = new Date(2024, 3, 10, 8, 30); d.setFullYear(2020, 0, 1);"
         "d.getFullYear() + ',' + d.getMonth() + ',' + d.getDate() + ',' + d.getHours() + ',' + "
         "d.getMinutes()",
         "2020,0,1,8,30",
         "2020,0,1,8,30",
         true},
        {"var d = new Date(2024, 1, 29); d.setFullYear(2023); d.getMonth() * 100 + d.getDate()",
         "201",
         "201",
         true},
        // Roll-over: setDate(31) in April is 1 May.
        {"var d = new Date(2024, 3, 10, 8, 30); d.setDate(31);"
         "d.getMonth() + ',' + d.getDate() + ',' + d.getHours() + ',' + d.getMinutes()",
         "4,1,8,30",
         "4,1,8,30",
         true},
        {"var d = new Date(2024, 3, 10); d.setMonth(1, 30); d.getMonth() * 100 + d.getDate()",
         "201",
         "201",
         true},
        {"var d = new Date(2024, 11, 31); d.setDate(d.getDate() + 1);"
         "d.getFullYear() + ',' + d.getMonth() + ',' + d.getDate()",
         "2025,0,1",
         "2025,0,1",
         true},
        {"var d = new Date(2024, 3, 10); isNaN(d.setDate())", "true", "true", true},
        {"var d = new Date(2024, 3, 10); isNaN(d.setDate(Infinity))", "true", "true", true},
        {"var d = new Date(2024, 3, 10); d.setDate(1e300); isNaN(d.getTime())",
         "true",
         "true",
         true},
        // The range of time values.
        {"var d = new Date(2020, 0, 1); isNaN(d.setTime(9e15)) && isNaN(d.getTime())",
         "true",
         "true",
         true},
        {"var d = new Date(2020, 0, 1); d.setTime(8.64e15) == 8.64e15", "true", "true", true},
        // Only values above the range become NaN; the others stay, invalid as dates.
        {"var d = new Date(2020, 0, 1); d.setTime(-8.64e15 - 1) == -8.64e15 - 1"
         " && isNaN(d.getFullYear()) && d.toString()",
         "Invalid Date",
         "Invalid Date",
         false},
        {"var d = new Date(0); d.setTime(Infinity) + ',' + d.getTime() + ',' + d.getDate() + ','"
         " + d + ',' + (new Date(-Infinity)).getTime()",
         "Infinity,Infinity,NaN,Invalid Date,-Infinity",
         "Infinity,Infinity,NaN,Invalid Date,-Infinity",
         false},
        // The time fields of the setters are floored, the date fields truncated.
        {"var d = new Date(2024, 0, 10, 12); d.setMinutes(-1.5); d.setDate(5.9);"
         " d.getDate() + ',' + d.getHours() + ',' + d.getMinutes()",
         "5,11,58",
         "5,11,58",
         false},
        {"(new Date(8.64e15)).getUTCFullYear()", "275760", "275760", true},
        {"(new Date(-8.64e15)).getUTCFullYear()", "-271821", "-271821", true},
        {"(new Date(8.64e15)).getFullYear()", "275760", "275760", true},
        {"(new Date(-8.64e15)).getFullYear()", "-271821", "-271821", true},
        {"isNaN((new Date(1e300, 0)).getTime())", "true", "true", true},
        {"var d = new Date(2020, 0, 1); d.setFullYear(-1e20); isNaN(d.getTime())",
         "true",
         "true",
         true},
        {"var d = new Date(2020, 0, 1); d.setMonth(1e15); isNaN(d.getTime())",
         "true",
         "true",
         true},
        {"var d = new Date(2020, 0, 1); d.setTime(d.getTime()); d.getDate()", "1", "1", true},
        {"var d = new Date(2020, 0, 1); d.setTime(); isNaN(d.getTime())", "true", "true", true},
        // An invalid date gets a year back, and nothing else.
        {"var d = new Date(NaN); d.setFullYear(2001); d.getFullYear() + ',' + d.getMonth() + ',' + "
         " d.getDate() + ',' + d.getHours()",
         "2001,0,1,0",
         "2001,0,1,0",
         true},
        {"var d = new Date(NaN); isNaN(d.setHours(1))", "true", "true", true},
        // Errors.
        {"Date()",
         "error:Error: bad signature in builtin call",
         "error:Error: bad signature in builtin call",
         false},
        {"var o = {}; o.f = Date.prototype.getFullYear; o.f()",
         "error:TypeError: Date object required",
         "error:TypeError: Date object required",
         false},
        {"var o = {}; o.f = Date.prototype.setTime; o.f(5)",
         "error:TypeError: Date object required",
         "error:TypeError: Date object required",
         false},
        // The offset needs no date.
        {"var o = {}; o.f = Date.prototype.getTimezoneOffset;"
         " o.f() == (new Date()).getTimezoneOffset()"
         " && (new Date(NaN)).getTimezoneOffset() == o.f()",
         "true",
         "true",
         false},
        // Arithmetic and comparison use the time value; text uses toString.
        {"(new Date(2024, 0, 2)) - (new Date(2024, 0, 1))", "86400000", "86400000", true},
        {"(new Date(2024, 3, 1)) - (new Date(2024, 2, 31))", "86400000", "82800000", true},
        {"(new Date(2024, 0, 1)) < (new Date(2024, 0, 2))", "true", "true", true},
        {"'' + (new Date(NaN))", "Invalid Date", "Invalid Date", true},
        {"Date.prototype.setMinutes.length + ',' + Date.prototype.setUTCMinutes.length",
         "2,3",
         "2,3",
         false},
        {"isNaN(Date.prototype.valueOf())", "true", "true", false},
};

} // namespace

// Qt Test calls this after every test function and data row, also when a failed check has made the
// test return early, so a zone set by one row does not reach the next.
void tst_Date::cleanup()
{
    // TZ is removed, not set back to an earlier value; what follows runs in the system's default
    // zone until setZone() is called again.
    qunsetenv("TZ");
    tzset();
}

// Crosses the zones with the table, so each script becomes two rows, one per zone, each with the
// answer belonging to its zone.
void tst_Date::scripts_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    for (const char *zone : zones) {
        for (const DateRow &row : dateRows) {
            // The script is passed as an argument and not as the format, so a percent sign in it
            // would be copied as it is.
            QTest::addRow("%s: %s", zone, row.script)
                    << QByteArray(zone) << QString::fromLatin1(row.script)
                    << QString::fromLatin1(zone == zones[0] ? row.utc : row.berlin);
        }
    }
}

// Runs one script in one zone and compares texts.
void tst_Date::scripts()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, script);
    QFETCH(QString, expected);
    // Comes before evaluatedDate() makes its context, so that the engine's initialisation and the
    // script both run in the wanted zone.
    setZone(zone);
    QCOMPARE(evaluatedDate(script), expected);
}

// One row per zone and not per script, because a single node process answers the whole table for a
// zone. currentDateIsToday_data() shares these rows and relies on the column being called "zone".
void tst_Date::agreesWithNode_data()
{
    QTest::addColumn<QByteArray>("zone");
    for (const char *zone : zones)
        QTest::newRow(zone) << QByteArray(zone);
}

// Checks the table itself: where a row claims that node agrees, node must give the stored answer.
// Scripts and answers are matched by position, so the two lists built here have to keep the same
// order and length.
void tst_Date::agreesWithNode()
{
    QFETCH(QByteArray, zone);
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // Without node there is nothing to compare with, so the test is skipped and does not fail.
    if (node.isEmpty())
        QSKIP("node is not installed");
    QStringList scripts;
    QStringList expected;
    for (const DateRow &row : dateRows) {
        // Rows that hold a rule of the dialect alone are left out, from both lists at once, so
        // index i keeps meaning the same row in each.
        if (row.node) {
            scripts << QString::fromLatin1(row.script);
            // Here zone is a QByteArray, so this compares the characters, unlike the pointer
            // comparison in scripts_data().
            expected << QString::fromLatin1(zone == zones[0] ? row.utc : row.berlin);
        }
    }
    // The child gets a copy of this process's environment with only TZ replaced. The zone of the
    // test process itself is left as it was.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
    QProcess process;
    process.setProcessEnvironment(environment);
    // A compact JSON array is also a JavaScript array literal, so it can be put straight into the
    // program text. The form (0, eval) evaluates in the global scope, where the repeated "var d"
    // of the scripts is allowed, and String() gives one line of output per script.
    process.start(node,
                  {QStringLiteral("-e"),
                   QStringLiteral("for (const s of %1) console.log(String((0, eval)(s)));")
                           .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(scripts))
                                                          .toJson(QJsonDocument::Compact)))});
    // Bounds the wait, so a child that hangs fails the test and does not block the run.
    QVERIFY(process.waitForFinished(childDeadlineMs));
    // An exception that escapes from a script ends node with a nonzero exit code, which is caught
    // here before the output is read.
    QCOMPARE(process.exitCode(), 0);
    const QStringList fromNode = QString::fromUtf8(process.readAllStandardOutput())
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The sizes are compared before the loop, so that at(i) stays inside both lists and a lost
    // line is reported as such, not as a wrong answer for a later script.
    QCOMPARE(fromNode.size(), expected.size());
    for (int i = 0; i < fromNode.size(); ++i)
        QVERIFY2(fromNode.at(i) == expected.at(i),
                 qPrintable(scripts.at(i) + QStringLiteral(": node says ") + fromNode.at(i)));
}

// Uses the zone rows of the node comparison unchanged.
void tst_Date::currentDateIsToday_data()
{
    agreesWithNode_data();
}

// The one test whose answers depend on the clock. It brackets the script between two readings of
// QDate, so a midnight that passes during the run is accepted.
void tst_Date::currentDateIsToday()
{
    QFETCH(QByteArray, zone);
    setZone(zone);
    // Read after setZone(), since the current local date can differ between the two zones.
    const QDate before = QDate::currentDate();
    // getMonth() counts from 0, hence the added 1: in December it gives 11 and the text shows 12.
    const QString fields = evaluatedDate(QStringLiteral(
            "var d = new Date(); d.getFullYear() + '-' + (d.getMonth() + 1) + '-' + d.getDate()"));
    const QDate after = QDate::currentDate();
    // Single M and d leave out leading zeros, as the script's joined numbers do: 5 March is
    // "2024-3-5" on both sides.
    const QString format = QStringLiteral("yyyy-M-d");
    QVERIFY2(fields == before.toString(format) || fields == after.toString(format),
             qPrintable(fields));
    // Qt counts seconds east of UTC and the script minutes west of it, so the division by -60
    // changes unit and sign together: 3600 becomes -60 in a Berlin winter, 7200 becomes -120 in
    // summer.
    const int offset = QDateTime::currentDateTime().offsetFromUtc() / -60;
    QCOMPARE(evaluatedDate(QStringLiteral("(new Date()).getTimezoneOffset()")),
             QString::number(offset));
}

// Runs the walk twice per zone, through the local methods and through their UTC twins; the variant
// is the text inserted into the method names.
void tst_Date::calendarAgreesWithQDate_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("variant");
    for (const char *zone : zones) {
        QTest::addRow("%s local", zone) << QByteArray(zone) << QString();
        QTest::addRow("%s UTC", zone) << QByteArray(zone) << QStringLiteral("UTC");
    }
}

// Steps of 97 days from 1583 to 9999 through the day roll-over of setDate, each date read
// back with its weekday into a sum, against QDate's calendar. (A sum: every text a script
// makes is interned for good.)
void tst_Date::calendarAgreesWithQDate()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, variant);
    setZone(zone);
    // 97 is 13 weeks and 6 days, so the weekday goes back by one at each step and all seven are
    // met, while the day of the month and the month keep changing.
    const int step = 97;
    // There are 3074245 days between the two dates; divided by 97 and truncated that gives 31693
    // steps. The last setDate lands on 7 December 9999, so even the date that is not read back
    // stays within the range.
    const int count = int(QDate(1583, 1, 1).daysTo(QDate(9999, 12, 31)) / step);
    // The start is set to 12:00 UTC, 13:00 in a Berlin winter, far from midnight in both
    // calendars, so that a zone shift cannot move the day. The replacements turn getDate( into
    // getUTCDate( and so on; "Date(" also matches the constructor, so the last one turns "new
    // UTCDate(" back into "new Date(". With an empty variant they change nothing.
    const QString script
            = QStringLiteral("var d = new Date(2000, 0, 1, 12); d.setUTCHours(12);"
                             "d.setFullYear(1583, 0, 1); var sum = 0;"
                             "for (var i = 0; i < %1; i = i + 1) {"
                             "  sum = sum + ((d.getFullYear() * 100 + d.getMonth() + 1) * 100"
                             "               + d.getDate()) * 8 + d.getDay();"
                             "  d.setDate(d.getDate() + %2);"
                             "} sum")
                      .arg(count)
                      .arg(step)
                      .replace(QStringLiteral("FullYear"), variant + QStringLiteral("FullYear"))
                      .replace(QStringLiteral("Month"), variant + QStringLiteral("Month"))
                      .replace(QStringLiteral("Date("), variant + QStringLiteral("Date("))
                      .replace(QStringLiteral("Day("), variant + QStringLiteral("Day("))
                      .replace(QStringLiteral("new ") + variant + QStringLiteral("Date("),
                               QStringLiteral("new Date("));
    // The sum stays below 2.6e13: too large for an int, yet far below 2^53, so the script's
    // floating-point sum is exact too.
    qint64 expected = 0;
    for (int i = 0; i < count; ++i) {
        // Worked out from the start date each time, not from the previous one, so the expected
        // side does not depend on repeated stepping as the script does.
        const QDate date = QDate(1583, 1, 1).addDays(qint64(i) * step);
        // Packs a date as in the script: 1 January 1583, a Saturday, gives 15830101 * 8 + 6 =
        // 126640814. QDate numbers Sunday 7 and the script 0, which the remainder by 7 evens out.
        expected += ((date.year() * 100 + date.month()) * 100 + date.day()) * qint64(8)
                    + date.dayOfWeek() % 7;
    }
    QCOMPARE(evaluatedDate(script), QString::number(expected));
}

// Pins the exact texts of the formatting methods, which the table touches only for invalid dates.
void tst_Date::texts()
{
    // A zone away from UTC is needed here, or toUTCString() and the local texts could be confused
    // without a failure.
    setZone("Europe/Berlin");
    QCOMPARE(evaluatedDate(QStringLiteral("(new Date(2026, 11, 13, 15, 4, 3)).toString()")),
             QStringLiteral("Sun Dec 13 15:04:03 2026"));
    QCOMPARE(evaluatedDate(QStringLiteral("(new Date(2026, 11, 13, 15, 4, 3)).toDateString()")),
             QStringLiteral("Sun Dec 13 2026"));
    QCOMPARE(evaluatedDate(QStringLiteral("(new Date(2026, 11, 13, 15, 4, 3)).toTimeString()")),
             QStringLiteral("15:04:03"));
    // Four minutes past midnight in Berlin is 23:04 on the day before in UTC, so the weekday and
    // the day must go back along with the hour.
    QCOMPARE(evaluatedDate(QStringLiteral("(new Date(2026, 11, 13, 0, 4, 3)).toUTCString()")),
             QStringLiteral("Sat Dec 12 23:04:03 2026 GMT"));
    QCOMPARE(evaluatedDate(QStringLiteral("(new Date(NaN)).toString()")),
             QStringLiteral("Invalid Date"));
    // Concatenation has to pick the text of the date, not its time value, and gives the same text
    // as the explicit toString() above.
    QCOMPARE(evaluatedDate(QStringLiteral("'' + (new Date(2026, 11, 13, 15, 4, 3))")),
             QStringLiteral("Sun Dec 13 15:04:03 2026"));
}

// The Q_OBJECT class is declared in this .cpp file, so moc's output is included below it; without
// that the test would not link.
QTEST_MAIN(tst_Date)
#include "tst_date.moc"
