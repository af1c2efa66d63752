// The editors' colour schemes: the ten built-in schemes with every role, the option text a
// scheme is stored in and read back from (with its damaged forms), and the scheme every editor
// paints with.

#include "editcore/editorcolorscheme.h"
#include "testregistry.h"

#include <QTest>
#include <QVector>

// Checks the built-in schemes against a table of short look texts, where lookOf() turns a cell
// such as "#000080 bold" into an EditorColorRole and describe() turns a role back into text for
// comparing and for failure messages. The reading test uses the same look texts for its expected
// results, so one notation serves both. Roles are addressed by number from 0 to 28 throughout, and
// a scheme's place in the built-in list is its column in the table. The tests share no state of
// their own and can run in any order. The last one counts on the current scheme still being the
// one the program starts with.
class tst_EditorColorScheme : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with builtInSchemes() by the _data suffix, so the two must be
    // renamed together.
    void builtInSchemes_data();
    void builtInSchemes();
    void theSchemesComeInTheirOrder();
    void readFromTheOption_data();
    void readFromTheOption();
    void aSchemeSurvivesItsOptionText();
    void theCurrentSchemeStartsAsTheDefault();
};

namespace {

// The position here is also the column in roleLooks, so a scheme that is moved or added needs the
// same change in each row of that table.
const char *const schemeNames[] = {"Drevon Standard",
                                   "Drevon Dark",
                                   "Drevon High Contrast",
                                   "Microsoft Visual C++",
                                   "Borland C++Builder",
                                   "Borland C++ 3.x",
                                   "Project Builder",
                                   "SlickEdit",
                                   "Dark",
                                   "Green"};

// The built-in schemes by role: per role the look in each scheme, its foreground ("auto" for
// automatic), optionally "on" and a background, then the font variant's names.
// clang-format off
const char *const roleLooks[29][10] = {
        {"auto", "#808080", "auto", "auto", "#000000", "#ffff00", "auto", "auto", "auto", "#00f000"},
        {"#c00000", "#bc8a74", "#ff0000", "#ff0000", "auto", "#00ffff", "#891315", "#008080", "#b5cea8", "#00ce00"},
        {"#008000", "#608b4e italic", "#008000 italic", "#008000", "#000080 italic", "#c0c0c0", "#236e25", "#008000 italic", "#57a64a", "#00a600"},
        {"#000080 bold", "#569cd6", "#000080 bold", "#0000ff", "#000000 bold", "#ffffff", "#700f50", "#800080 bold", "#569cd6", "#009c00"},
        {"#808080", "#808080", "#808080", "#808080", "#000000", "#808080", "#808080", "#808080", "#9b9b9b", "#009b00"},
        {"#ff9900 bold", "#ff9900 bold", "#800080", "#800080", "auto", "#ffffff", "auto", "auto", "#569cd6", "#009c00"},
        {"#008080", "#008080", "#008080", "#008080", "#008000", "#00ff00", "#683821", "#808000", "#9b9b9b", "#009b00"},
        {"auto", "#c0c0c0", "#000000", "auto", "auto", "#ffffff", "auto", "#000000", "#b4b4b4", "#00b400"},
        {"#000080", "#000080", "#000080", "#000080", "auto", "#ffffff", "#700f50", "#000080", "auto", "auto"},
        {"auto bold", "#666699", "#000000 bold", "auto bold", "#000000 bold", "#ffff00 bold", "#000000 bold", "#000000 bold", "#c8c8c8", "#00c800"},
        {"#ffffff on #ff0000", "#ffffff on #ff0000", "#ffffff on #ff0000", "#ffffff on #ff0000", "#ffffff on #ff0000", "#ffffff on #ff0000", "#ffffff on #ff0000", "#ffffff on #ff0000", "auto on #aa0000", "auto on #000000"},
        {"#ffff00 on #ff6600", "#ffff00 on #ff6600", "#ffff00 on #ff6600", "#ffff00 on #ff6600", "#ffff00 on #ff6600", "#ffff00 on #ff6600", "#ffff00 on #ff6600", "#ffff00 on #ff6600", "auto on #ff6600", "auto on #006600"},
        {"#ff6600", "#ff6600", "#ff6600", "#ff6600", "#ff6600", "#ff6600", "#ff6600", "#ff6600", "#ff6600", "#006600"},
        {"#808080", "#808080", "auto", "auto", "auto", "#808080", "auto", "auto", "#569cd6", "#009c00"},
        {"#000080", "#000080", "auto", "auto", "auto", "#000080", "auto", "auto", "#9b9b9b", "#009b00"},
        {"auto", "#000000", "auto", "auto", "auto", "#c0c0c0", "auto", "auto", "auto", "auto"},
        {"#008000 italic", "#008000 italic", "#008000", "auto", "auto", "auto", "auto", "auto", "#92caf4", "#00ca00"},
        {"auto", "#1a1a1a", "auto", "auto", "auto", "#000080", "auto", "auto", "auto", "auto"},
        {"#ffeb9c", "#434343", "auto", "auto", "auto", "#808080", "#bfd8fa", "#d0d0d0", "#264f78", "#004f00"},
        {"#ffffb7", "#ffffb7", "auto", "auto", "auto", "#cc99ff", "auto", "auto", "#773800", "#003800"},
        {"#bcffba", "#bcffba", "auto", "auto", "auto", "#008000", "auto", "auto", "#0f0f0f", "#000f00"},
        {"#eaffee", "#eaffee", "auto", "auto", "auto", "auto", "auto", "auto", "#0f0f0f", "#000f00"},
        {"#ffddb4", "#ffddb4", "auto", "auto", "auto", "auto", "auto", "auto", "#0e4583", "#004500"},
        {"#f9cca7", "#f9cca7", "auto", "auto", "auto", "auto", "auto", "auto", "#569cd6", "#009c00"},
        {"#d62430", "#d62430", "auto", "auto", "auto", "auto", "auto", "auto", "#aa0000", "#000000"},
        {"#ffffe7", "#333333", "#ffffe7", "#ffffe7", "#ffffe7", "#333399", "#ffffe7", "#ffffe7", "#0f0f0f", "#000f00"},
        {"auto", "#808080", "#000000", "#000000", "#000000", "#ffff7f", "#000000", "#000000", "#757575", "#007500"},
        {"#a0a0a0", "#808080", "#a0a0a0", "#a0a0a0", "#a0a0a0", "#ffff7f", "#a0a0a0", "#a0a0a0", "#757575", "#007500"},
        {"#f0f0f0", "#31363b", "auto", "#f0f0f0", "#f0f0f0", "#000066", "#f0f0f0", "#f0f0f0", "#31363b", "#003300"},
};
// clang-format on

EditorColorRole lookOf(const QString &cell)
{
    // Starts from a default role, so a cell that names no background or font variant leaves those
    // at their defaults.
    EditorColorRole role;
    const QStringList words = cell.split(QLatin1Char(' '));
    const auto colour = [](const QString &text) {
        // An invalid QColor is how a role says "automatic", so "auto" must not reach the QColor
        // constructor as a colour name.
        return text == QLatin1String("auto") ? QColor() : QColor(text);
    };
    role.foreground = colour(words.first());
    // The first word is the foreground, so the scan starts at the second. After "on" the index
    // moves one further to take the background: "auto on #ff0000 bold" gives words 0 to 3, the
    // background comes from word 2 and the loop goes on with "bold". An "on" must therefore be
    // followed by a colour. Other words are passed over without an error.
    for (int i = 1; i < words.size(); ++i) {
        if (words.at(i) == QLatin1String("on"))
            role.background = colour(words.at(++i));
        else if (words.at(i) == QLatin1String("bold"))
            role.flags |= EditorColorRole::Bold;
        else if (words.at(i) == QLatin1String("italic"))
            role.flags |= EditorColorRole::Italic;
    }
    return role;
}

// Writes a role as one line, for example "auto on #ff0000 flags 1" for a bold role. QColor::name()
// gives #rrggbb without alpha, so two roles that differ just in opacity read the same here.
QString describe(const EditorColorRole &role)
{
    return QStringLiteral("%1 on %2 flags %3")
            .arg(role.foreground.isValid() ? role.foreground.name() : QStringLiteral("auto"),
                 role.background.isValid() ? role.background.name() : QStringLiteral("auto"))
            .arg(role.flags);
}

} // namespace

void tst_EditorColorScheme::builtInSchemes_data()
{
    QTest::addColumn<int>("role");
    // One row per role, so a failure names the role and the other roles are still checked.
    for (int role = 0; role < 29; ++role)
        QTest::addRow("role %d", role) << role;
}

void tst_EditorColorScheme::builtInSchemes()
{
    QFETCH(int, role);
    const QList<EditorColorScheme> schemes = EditorColorScheme::builtInColorSchemes();
    // Checked before the loop, because at() below needs all ten schemes to be there.
    QCOMPARE(schemes.size(), 10);
    for (int scheme = 0; scheme < 10; ++scheme) {
        // The table is indexed by role first and scheme second: role 3 in scheme 0 is "#000080
        // bold".
        const EditorColorRole expected = lookOf(QLatin1String(roleLooks[role][scheme]));
        const EditorColorRole &actual = schemes.at(scheme).roles[size_t(role)];
        // The whole role is compared, flags and both colours. QFAIL is used instead of QCOMPARE so
        // that the message can name the scheme as well, and it leaves the function at the first
        // scheme that differs.
        if (actual != expected) {
            QFAIL(qPrintable(QStringLiteral("%1, role %2: %3, expected %4")
                                     .arg(schemes.at(scheme).name)
                                     .arg(role)
                                     .arg(describe(actual), describe(expected))));
        }
        // Every colour of a built-in scheme is fully opaque.
        QVERIFY(!actual.foreground.isValid() || actual.foreground.alpha() == 255);
    }
}

void tst_EditorColorScheme::theSchemesComeInTheirOrder()
{
    QStringList names;
    for (const EditorColorScheme &scheme : EditorColorScheme::builtInColorSchemes())
        names << scheme.name;
    QStringList expected;
    for (const char *name : schemeNames)
        expected << QLatin1String(name);
    // The order is part of what is promised: the first scheme is taken as the default by other
    // tests here, and the columns of roleLooks rely on it too.
    QCOMPARE(names, expected);
    // A new list each time: changing one leaves the next one alone.
    QList<EditorColorScheme> first = EditorColorScheme::builtInColorSchemes();
    // The colour differs from the built-in #000080, so a list shared between calls would show up
    // in the next comparison.
    first[0].roles[3].foreground = Qt::magenta;
    QCOMPARE(EditorColorScheme::builtInColorSchemes().first().roles[3].foreground,
             QColor(QStringLiteral("#000080")));
}

void tst_EditorColorScheme::readFromTheOption_data()
{
    // A setting is a list whose first item is the scheme's name. The item at index n + 1 describes
    // role n as flags, foreground and background, separated by commas.
    QTest::addColumn<QStringList>("setting");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("look");

    // With no items at all, both the name and the looks are those of the first built-in scheme.
    QTest::newRow("empty option") << QStringList() << "Drevon Standard" << 3 << "#000080 bold";
    // Roles without an item take their look from the default scheme: #ffeb9c is role 18 in the
    // first column of the table.
    QTest::newRow("only a name") << QStringList{"Mine"} << "Mine" << 18 << "#ffeb9c";
    QTest::newRow("bold, automatic, red")
            << QStringList{"Mine", "1,Automatic,#ff0000"} << "Mine" << 0 << "auto on #ff0000 bold";
    // Flags that cannot be read count as none, and the colours after them are still used.
    QTest::newRow("flags that are no number")
            << QStringList{"Mine", "x,#00ff00,Automatic"} << "Mine" << 0 << "#00ff00";
    // An unknown foreground ends up automatic and does not spoil the background behind it.
    QTest::newRow("colour that names nothing")
            << QStringList{"Mine", "0,nonsense,#123456"} << "Mine" << 0 << "auto on #123456";
    // Blanks around each part are dropped. Flag 2 is italic, and the names red and blue give
    // #ff0000 and #0000ff.
    QTest::newRow("named colours and blanks") << QStringList{"Mine", " 2 , red , blue "} << "Mine"
                                              << 0 << "#ff0000 on #0000ff italic";
    // Colours that are missing after the flags end up automatic.
    QTest::newRow("only flags") << QStringList{"Mine", "1"} << "Mine" << 0 << "auto bold";
    // The empty item belongs to role 0 and ",," to role 1. The second one has its commas but no
    // values, and role 1 must keep the default #c00000.
    QTest::newRow("empty items keep the default")
            << QStringList{"Mine", "", ",,"} << "Mine" << 1 << "#c00000";
    // Forty items meet 29 roles: role 28 must still take its own item, and the eleven after it
    // must not be written past the end of the roles.
    QTest::newRow("items past the last role are ignored")
            << (QStringList{"Mine"}
                + QVector<QString>(40, QStringLiteral("0,#010203,Automatic")).toList())
            << "Mine" << 28 << "#010203";
}

void tst_EditorColorScheme::readFromTheOption()
{
    QFETCH(QStringList, setting);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, look);
    const EditorColorScheme scheme = EditorColorScheme::colorSchemeFromSetting(setting);
    QCOMPARE(scheme.name, name);
    // Both sides go through describe(), so a failure prints readable looks instead of two
    // unprintable structures.
    QCOMPARE(describe(scheme.roles[size_t(role)]), describe(lookOf(look)));
}

void tst_EditorColorScheme::aSchemeSurvivesItsOptionText()
{
    for (const EditorColorScheme &scheme : EditorColorScheme::builtInColorSchemes()) {
        const QStringList setting = EditorColorScheme::colorSchemeToSetting(scheme);
        // One item for the name and one for each of the 29 roles.
        QCOMPARE(setting.size(), 30);
        // The comparison covers the whole scheme, so a role lost or shifted by one place on the
        // way fails here.
        QCOMPARE(EditorColorScheme::colorSchemeFromSetting(setting), scheme);
    }
    EditorColorScheme edited = EditorColorScheme::builtInColorSchemes().at(4);
    // The name holds characters that commonly separate or escape list items. It is an item of its
    // own, and reading must return it unchanged.
    edited.name = QStringLiteral("Mine; with, odd \\ characters");
    // The order is flags, foreground, background. The empty braces make an invalid colour, which
    // is an automatic background.
    edited.roles[7] = {EditorColorRole::Bold | EditorColorRole::Underline, QColor(1, 2, 3), {}};
    const QStringList setting = EditorColorScheme::colorSchemeToSetting(edited);
    // Role 7 stands at index 8 because the name comes first. Bold is 1 and underline 4, which
    // makes 5, and the invalid background is written as "Automatic".
    QCOMPARE(setting.at(8), QStringLiteral("5,#010203,Automatic"));
    QCOMPARE(EditorColorScheme::colorSchemeFromSetting(setting), edited);
}

void tst_EditorColorScheme::theCurrentSchemeStartsAsTheDefault()
{
    // Holds as long as no test before it changes the current scheme, since that is shared by the
    // whole process.
    QCOMPARE(EditorColorScheme::current(), EditorColorScheme::builtInColorSchemes().first());
}

// QColor works without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(tst_EditorColorScheme)
#include "tst_editorcolorscheme.moc"
