// The build commands' rules without widgets: the action table, the flag word, the builder
// count, the summary rows, the status field's slots, saving before a build, and the memory
// summary's ranges, segments and layout.
#include "testregistry.h"

#include "editors/edit.h"
#include "foundation/path.h"
#include "mainwindow/buildcommands.h"
#include "mainwindow/memorysummary.h"
#include "properties/environmentoptions.h"

#include <QTest>

namespace {

// An editor whose save succeeds or fails as told, counting its saves.
class FakeEdit : public Edit
{
public:
    // modified and saves are independent, which allows an editor that has changes and refuses to
    // save them, the case that must stop saveModified.
    FakeEdit(const QString &file, bool modified, bool saves)
        : m_file(file)
        , m_modified(modified)
        , m_saves(saves)
    {}

    Path fileName() const override { return Path(m_file); }
    void setModState(ModState, bool) override {}
    bool loadFile(const Path &) override { return true; }
    bool isModified() const override { return m_modified; }
    bool isReadOnly() const override { return false; }
    void resetModified() override { m_modified = false; }
    // The count rises before the outcome is known, so a refused save is counted too. Only a
    // successful save clears the modified state; after a refusal the editor still reports its
    // changes.
    bool save() override
    {
        ++saveCount;
        if (m_saves)
            m_modified = false;
        return m_saves;
    }
    bool close(bool) override { return true; }
    void setTitle(const QString &) override {}
    bool isActionEnabled(int) const override { return false; }

    int saveCount = 0;

private:
    QString m_file;
    bool m_modified;
    bool m_saves;
};

// Turns a plan into one line that a table row can state: target letter, kind, then a word for each
// flag that is set, then the title. The order is fixed here, so an expected string must list its
// words in the same order. The last branch of each choice is a catch-all: a target or kind added
// later would print as "E" or "makefile" until it gets its own case.
QString describe(const BuildCommands::Plan &plan)
{
    using BuildCommands::Kind;
    using BuildCommands::Target;
    QStringList words;
    words << (plan.target == Target::Solution        ? "S"
              : plan.target == Target::ActiveProject ? "A"
                                                     : "E");
    words << (plan.kind == Kind::Run              ? "run"
              : plan.kind == Kind::Clean          ? "clean"
              : plan.kind == Kind::ExportCommands ? "export"
                                                  : "makefile");
    // full is tested inverted, as "partial", so that the usual full build adds no word. A new Plan
    // member needs an entry here, or the action rows cannot notice its value.
    const QList<QPair<bool, const char *>> flags{
            {plan.batch, "batch"},
            {plan.rebuild, "rebuild"},
            {plan.force, "force"},
            {plan.withDependencies, "dependencies"},
            {!plan.full, "partial"},
            {plan.memorySummary, "memory"},
            {plan.plainSuccessRow, "plain"},
            {plan.memorySummaryForProject, "memory-if-project"},
            {plan.clearLogFirst, "clear"},
            {plan.inGroup, "group"},
            {plan.closeGroupAfter, "close-group"}};
    for (const auto &flag : flags) {
        if (flag.first)
            words << flag.second;
    }
    // The quotes keep a title of several words apart from the flag words before it.
    if (!plan.groupTitle.isEmpty())
        words << "'" + plan.groupTitle + "'";
    return words.join(' ');
}

// The parameter order differs from the constructor's: the space comes last here, so that it can be
// left out, but second there. The three numbers share one type, so the compiler would not notice
// if they were swapped.
std::unique_ptr<SegmentInformation>
range(const QString &name, quint32 start, quint32 size, quint32 used, const QString &space = {})
{
    return std::make_unique<SegmentInformation>(name, space, start, size, used);
}

// Writes name, size and used count, then each range as offset+length and a colour letter. A range
// of 10 green bytes at 90 reads "90+10g". Any colour other than pure green is written as r.
QString describe(const MemorySummaryEntry &entry)
{
    QStringList parts{entry.name, QString::number(entry.size), QString::number(entry.used)};
    for (const MemoryRange &r : entry.ranges) {
        parts << QStringLiteral("%1+%2%3").arg(r.offset).arg(r.length).arg(
                r.color == QColor(Qt::green) ? "g" : "r");
    }
    return parts.join(' ');
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data, so the two must be renamed together. As Q_OBJECT stands in a source file, the
// generated .moc file has to be included after the class.
class tst_BuildCommands : public QObject
{
    Q_OBJECT

private slots:
    void actions_data();
    void actions();
    void flagWords_data();
    void flagWords();
    void flagOptions_data();
    void flagOptions();
    void buildOptions_data();
    void buildOptions();
    void jobCount_data();
    void jobCount();
    void summaryRows_data();
    void summaryRows();
    void statusSlots_data();
    void statusSlots();
    void anUnsavableEditorStopsTheSaving();
    void memoryRanges_data();
    void memoryRanges();
    void sectionsGoToTheFirstSegmentThatHoldsThem();
    void percentText_data();
    void percentText();
    void layoutGivesWideEntriesTheirWidth();
};

// Each row gives an action number, whether the memory summary is wanted, and the text describe()
// must produce. An empty text means that plan() must refuse the number.
void tst_BuildCommands::actions_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("memory");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0 << true << "S run";
    QTest::newRow("1") << 1 << true << "S run rebuild force";
    QTest::newRow("2") << 2 << true << "S clean clear";
    QTest::newRow("4") << 4 << true << "S run batch rebuild force dependencies";
    QTest::newRow("5") << 5 << true << "S clean batch clear group";
    QTest::newRow("6") << 6 << true << "S export batch";
    // Actions 7 and 8 carry "memory" when the summary is wanted, and this pair shows that 7 drops
    // it otherwise. Action 14 gets the same true value but answers with "plain" and no "memory".
    QTest::newRow("7 with summary") << 7 << true << "A run dependencies memory";
    QTest::newRow("7 without") << 7 << false << "A run dependencies";
    QTest::newRow("8") << 8 << true << "A run rebuild force dependencies memory";
    QTest::newRow("9") << 9 << true << "A clean dependencies clear";
    QTest::newRow("11") << 11 << true << "A run batch rebuild force dependencies close-group";
    // The one row with a title. Its group stays open, while 11 and 13 carry "close-group" and open
    // none.
    QTest::newRow("12") << 12 << true
                        << "A clean batch dependencies clear group 'Batch clean active project'";
    QTest::newRow("13") << 13 << true << "A export batch close-group";
    QTest::newRow("14") << 14 << true << "A run dependencies plain";
    QTest::newRow("16") << 16 << true << "E run force partial memory-if-project";
    QTest::newRow("20") << 20 << true << "E export";
    QTest::newRow("28 as 20") << 28 << true << "E export";
    // The clean actions 2, 5, 9 and 12 clear the log first; this one must not, so "clear" is
    // absent.
    QTest::newRow("27 keeps the log") << 27 << true << "E clean";
    QTest::newRow("29") << 29 << true << "E makefile close-group";
    // -1 and 30 lie just outside the highest and lowest numbers listed, 0 and 29.
    QTest::newRow("below") << -1 << true << "";
    QTest::newRow("above") << 30 << true << "";
}

void tst_BuildCommands::actions()
{
    QFETCH(int, action);
    QFETCH(bool, memory);
    QFETCH(QString, expected);
    BuildCommands::Plan plan;
    // This marker serves both outcomes. A refused action must leave the plan alone, so the marker
    // survives; a known action must overwrite the title even when it has none, or describe() would
    // append 'untouched' and the comparison would fail.
    plan.groupTitle = QStringLiteral("untouched");
    const bool known = BuildCommands::plan(action, memory, false, &plan);
    QCOMPARE(known, !expected.isEmpty());
    if (known)
        QCOMPARE(describe(plan), expected);
    else
        QCOMPARE(plan.groupTitle, QStringLiteral("untouched"));
}

// Inputs and the three resulting words. Against the plain build's 0x8, rebuild with force adds
// 0x3, and force without full adds 0x12. The clean and export words do not take these three
// inputs, so they stay at 0x7 and 0xA until an option is on.
void tst_BuildCommands::flagWords_data()
{
    QTest::addColumn<bool>("rebuild");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("options");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("clean");
    QTest::addColumn<int>("exported");
    QTest::newRow("plain build") << false << false << true << false << 0x8 << 0x7 << 0xA;
    QTest::newRow("rebuild") << true << true << true << false << 0xB << 0x7 << 0xA;
    QTest::newRow("one file") << false << true << false << false << 0x1A << 0x7 << 0xA;
    // With its first four options on and the fifth off, flagOptions expects 0x1C88; here
    // invertedOption is on as well and the 0x8 is gone, so that option removes a bit where the
    // others add one. Of all five, just 0x400 reaches the clean and export words.
    QTest::newRow("every option") << false << false << true << true << 0x1C80 << 0x407 << 0x40A;
}

void tst_BuildCommands::flagWords()
{
    QFETCH(bool, rebuild);
    QFETCH(bool, force);
    QFETCH(bool, full);
    QFETCH(bool, options);
    BuildCommands::Options o;
    o.keepGoing = o.systemHeaders = o.echoCommands = o.projectsAsOneStep = o.invertedOption
            = options;
    // QTEST fetches the named column by the type of its first argument, so that type must match
    // the column's exactly.
    QTEST(BuildCommands::flagWord(rebuild, force, full, o), "flags");
    QTEST(BuildCommands::cleanFlags(o), "clean");
    QTEST(BuildCommands::exportFlags(o), "exported");
}

// One option per row isolates its contribution to the word.
void tst_BuildCommands::flagOptions_data()
{
    // The environment options that are on; the flag word of a plain build and the clean flags.
    QTest::addColumn<QList<int>>("on");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("clean");
    using namespace EnvironmentOption;
    QTest::newRow("none") << QList<int>() << 0x8 << 0x7;
    QTest::newRow("keep going") << QList<int>{BuildKeepGoing} << 0x88 << 0x7;
    QTest::newRow("system headers") << QList<int>{BuildSystemHeaders} << 0x408 << 0x407;
    QTest::newRow("echo") << QList<int>{BuildEchoCommands} << 0x808 << 0x7;
    QTest::newRow("one step") << QList<int>{BuildAsOneStep} << 0x1008 << 0x7;
    // The single contributions add up: 0x8 + 0x80 + 0x400 + 0x800 + 0x1000 = 0x1C88. The clean
    // word takes up the system headers alone, 0x7 + 0x400.
    QTest::newRow("all four") << QList<int>{BuildKeepGoing,
                                            BuildSystemHeaders,
                                            BuildEchoCommands,
                                            BuildAsOneStep}
                              << 0x1C88 << 0x407;
    // Options that have nothing to do with the flag word must leave both words as in the "none"
    // row.
    QTest::newRow("other options")
            << QList<int>{BuildLogProgressText, ShowEditorToolbar} << 0x8 << 0x7;
}

void tst_BuildCommands::flagOptions()
{
    QFETCH(QList<int>, on);
    // Options set before are replaced by what the environment says.
    BuildCommands::Options before;
    before.keepGoing = before.systemHeaders = before.echoCommands = before.projectsAsOneStep = true;
    // The job count is not a flag option, so withFlagOptions has to carry it over unchanged from
    // the options it is given.
    before.jobs = 3;
    const BuildCommands::Options options = BuildCommands::withFlagOptions(
            before, [&on](int position) { return on.contains(position); });
    QTEST(BuildCommands::flagWord(false, false, true, options), "flags");
    QTEST(BuildCommands::cleanFlags(options), "clean");
    QCOMPARE(options.jobs, 3);
}

void tst_BuildCommands::buildOptions_data()
{
    // The Boolean options that are on and the job-count option; what the build then does.
    QTest::addColumn<QList<int>>("on");
    QTest::addColumn<int>("jobOption");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("firstError");
    QTest::addColumn<int>("jobs");
    using namespace EnvironmentOption;
    QTest::newRow("none") << QList<int>() << 0 << false << false << 0;
    QTest::newRow("save first") << QList<int>{BuildSaveSolutionFirst} << 0 << true << false << 0;
    QTest::newRow("first error") << QList<int>{BuildGoToFirstError} << 0 << false << true << 0;
    QTest::newRow("four jobs") << QList<int>() << 4 << false << false << 4;
    // A negative option is stored as 0, the value for which jobCount() takes the processor count.
    QTest::newRow("a negative count is the processors")
            << QList<int>() << -2 << false << false << 0;
}

void tst_BuildCommands::buildOptions()
{
    QFETCH(QList<int>, on);
    QFETCH(int, jobOption);
    BuildCommands::Options before;
    // Both switches and the job count start at values that the "none" row does not expect, so each
    // must be overwritten; one merely left alone would fail there.
    before.saveSolutionFirst = before.goToFirstError = true;
    before.jobs = 7;
    const BuildCommands::Options options = BuildCommands::withBuildOptions(
            before,
            [&on](int position) { return on.contains(position); },
            [jobOption](int position) {
                // Every other position answers 0, so reading the count from a wrong position would
                // give 0 instead of 4 in the "four jobs" row.
                return position == EnvironmentOption::BuildJobs ? jobOption : 0;
            });
    QTEST(options.saveSolutionFirst, "save");
    QTEST(options.goToFirstError, "firstError");
    QTEST(options.jobs, "jobs");
}

// Option 0 takes the processor count, any positive option replaces it, and the result stays within
// 1 to 128. So 200 processors give 128 and -1 gives 1, while an option of 500 on 2 processors
// still gives 128: the processor count does not limit an explicit option.
void tst_BuildCommands::jobCount_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("processors");
    QTest::addColumn<int>("jobs");
    QTest::newRow("processors") << 0 << 8 << 8;
    QTest::newRow("200 processors") << 0 << 200 << 128;
    QTest::newRow("unknown processors") << 0 << -1 << 1;
    QTest::newRow("option") << 3 << 200 << 3;
    QTest::newRow("option above the builders") << 500 << 2 << 128;
}

void tst_BuildCommands::jobCount()
{
    QFETCH(int, option);
    QFETCH(int, processors);
    QTEST(BuildCommands::jobCount(option, processors), "jobs");
}

// For results 0 and 1, wanting the memory summary takes 0x1000000 out of the flags and changes
// nothing else: 0x1002100 becomes 0x2100, and 0x1046000 becomes 0x46000. Failed and terminated
// share the same flags and differ in text, kind and the terminated mark.
void tst_BuildCommands::summaryRows_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("memory");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("terminated");
    using Row = BuildCommands::SummaryRow;
    QTest::newRow("up to date") << 0 << false << "Build up to date" << int(Row::Success)
                                << 0x1002100 << false;
    QTest::newRow("up to date, summary")
            << 0 << true << "Build up to date" << int(Row::Success) << 0x2100 << false;
    QTest::newRow("complete") << 1 << false << "Build complete" << int(Row::Success) << 0x1046000
                              << false;
    QTest::newRow("complete, summary")
            << 1 << true << "Build complete" << int(Row::Success) << 0x46000 << false;
    QTest::newRow("failed") << 2 << true << "Build failed" << int(Row::Error) << 0x2002100 << false;
    QTest::newRow("terminated") << 3 << true << "Build terminated" << int(Row::Message) << 0x2002100
                                << true;
}

void tst_BuildCommands::summaryRows()
{
    QFETCH(int, result);
    QFETCH(bool, memory);
    const BuildCommands::SummaryRow row = BuildCommands::summaryRow(result, memory, false);
    QTEST(row.text, "text");
    // The column holds an int, so the enumerator is converted before QTEST compares it.
    QTEST(int(row.kind), "kind");
    QTEST(row.flags, "flags");
    QTEST(row.terminated, "terminated");
}

// Each slot is written as text|picture, and an empty slot is a bare "|". There are three slots in
// every case, in the order errors, warnings, notes.
void tst_BuildCommands::statusSlots_data()
{
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<int>("notes");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one error, one warning")
            << 1 << 1 << 0 << 0 << QStringList{" 1 |error", " 1 |warning", "|"};
    // Warnings bring up the error slot even with a count of 0, but errors alone leave the warning
    // slot empty, as the next row shows.
    QTest::newRow("warnings only")
            << 0 << 3 << 0 << 0 << QStringList{" 0 |error", " 3 |warning", "|"};
    QTest::newRow("errors only") << 12 << 0 << 0 << 0 << QStringList{" 12 |error", "|", "|"};
    QTest::newRow("notes only") << 0 << 0 << 2 << 0 << QStringList{"|", "|", " 2 |information"};
    // With all counts at 0 the first slot shows the "go" picture instead, and the state decides
    // its text: none for 0, " Building " for 1.
    QTest::newRow("nothing, idle") << 0 << 0 << 0 << 0 << QStringList{"|go", "|", "|"};
    QTest::newRow("nothing, building")
            << 0 << 0 << 0 << 1 << QStringList{" Building |go", "|", "|"};
}

void tst_BuildCommands::statusSlots()
{
    QFETCH(int, errors);
    QFETCH(int, warnings);
    QFETCH(int, notes);
    QFETCH(int, state);
    QStringList slotTexts;
    for (const BuildCommands::StatusSlot &slot :
         BuildCommands::statusSlots(errors, warnings, notes, state))
        slotTexts << slot.text + "|" + slot.picture;
    QTEST(slotTexts, "expected");
}

void tst_BuildCommands::anUnsavableEditorStopsTheSaving()
{
    FakeEdit saved("/w/a.c", true, true);
    // This editor would refuse a save, so trying it despite its unmodified state would show both
    // in its count and in the editor returned.
    FakeEdit unchanged("/w/b.c", false, false);
    FakeEdit refused("/w/c.c", true, false);
    FakeEdit after("/w/d.c", true, true);
    // The editors are taken in list order, and the result is the one that refused. Those before it
    // stay saved and those after it are not tried, which is why the last editor's count is 0. The
    // cast gives both sides of the comparison the same pointer type.
    QCOMPARE(BuildCommands::saveModified({&saved, &unchanged, &refused, &after}),
             static_cast<Edit *>(&refused));
    QCOMPARE(saved.saveCount, 1);
    QCOMPARE(unchanged.saveCount, 0);
    QCOMPARE(after.saveCount, 0);
    QVERIFY(BuildCommands::unsavedFileText("/w/c.c").contains("/w/c.c"));
    // A null result means that no editor refused.
    QCOMPARE(BuildCommands::saveModified({&saved, &unchanged}), static_cast<Edit *>(nullptr));
}

// Size is the boundary between the colours: the part of a range below it is green, the part from
// it on is red, and a range that crosses it is split in two. Offset 90 with length 20 against size
// 100 gives 90+10g and 100+10r. A length of 0 adds no range.
void tst_BuildCommands::memoryRanges_data()
{
    QTest::addColumn<quint32>("offset");
    QTest::addColumn<quint32>("length");
    QTest::addColumn<quint32>("size");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inside") << 10u << 20u << 100u << "x 0 0 10+20g";
    QTest::newRow("across the end") << 90u << 20u << 100u << "x 0 0 90+10g 100+10r";
    QTest::newRow("past the end") << 120u << 5u << 100u << "x 0 0 120+5r";
    QTest::newRow("up to the end") << 0u << 100u << 100u << "x 0 0 0+100g";
    QTest::newRow("empty") << 5u << 0u << 100u << "x 0 0";
    // The end, 0xFFFFFFF0 + 0x20, does not fit 32 bits and would wrap to 0x10, making the range
    // look as if it ended before the boundary. The right split is 15 bytes up to 0xFFFFFFFF and
    // the other 17 after it.
    QTest::newRow("near 4 GiB") << 0xFFFFFFF0u << 0x20u << 0xFFFFFFFFu
                                << "x 0 0 4294967280+15g 4294967295+17r";
}

void tst_BuildCommands::memoryRanges()
{
    QFETCH(quint32, offset);
    QFETCH(quint32, length);
    QFETCH(quint32, size);
    MemorySummaryEntry entry;
    entry.name = "x";
    // The boundary is passed in and not read from the entry, whose own size and used count stay 0,
    // as the "0 0" in each expected text shows.
    MemorySummary::addMemoryRange(entry, offset, length, size);
    QTEST(describe(entry), "expected");
}

void tst_BuildCommands::sectionsGoToTheFirstSegmentThatHoldsThem()
{
    SegmentInformationList segments;
    segments.push_back(range("FLASH", 0x1000, 0x100, 0, "rom"));
    // Overlaps FLASH from the same start and in the same space but is twice as long, so the order
    // of the list decides who gets a section that both could hold.
    segments.push_back(range("ALIAS", 0x1000, 0x200, 0, "rom"));
    segments.push_back(range("RAM", 0x2000, 0x100, 0x180, "ram"));
    // No section falls in here, so no entry comes out for it, although its used count is not 0.
    segments.push_back(range("EMPTY", 0x3000, 0x100, 0x40, "ram"));
    SegmentInformationList sections;
    // The sections are not in segment order, yet the entries come out in the order of the
    // segments.
    sections.push_back(range(".data", 0x2010, 0x10, 0x10, "ram"));
    sections.push_back(range(".text", 0x1000, 0x80, 0x80, "rom"));
    // The start alone decides the segment. This one starts at offset 192 in FLASH and runs 64
    // bytes past its end, so it stays there as 192+64g and 256+64r, although ALIAS could hold it
    // whole.
    sections.push_back(range(".rodata", 0x10C0, 0x80, 0x80, "rom"));
    // In ALIAS only: FLASH ends at 0x1100.
    sections.push_back(range(".late", 0x1100, 0x10, 0x10, "rom"));
    // The RAM segment's extent is its used count, 0x180: a section there is still in it; one
    // that starts at the extent is not.
    sections.push_back(range(".bss", 0x20F8, 0x20, 0x20, "ram"));
    // Offset 0x180 is exactly the extent, so this section belongs to no segment and adds nothing
    // to RAM's used count.
    sections.push_back(range(".heap", 0x2180, 0x10, 0x10, "ram"));
    // Same address, another space.
    sections.push_back(range(".other", 0x1000, 0x10, 0x10, "io"));
    QStringList described;
    for (const MemorySummaryEntry &entry : MemorySummary::entries(segments, sections))
        described << describe(entry);
    // The used count is the sum of the sections placed, not the segment's own figure: 16 + 32 = 48
    // for RAM. RAM's size is printed as its extent, 384, but the colours still change at its
    // declared 256, so .bss at 248 splits into 8 green and 24 red.
    QCOMPARE(described,
             QStringList({"FLASH 256 256 0+128g 192+64g 256+64r",
                          "ALIAS 512 16 256+16g",
                          "RAM 384 48 16+16g 248+8g 256+24r"}));
    // The call empties both lists, so a caller must read whatever it still needs from them
    // beforehand.
    QVERIFY(segments.empty());
    QVERIFY(sections.empty());
}

// The percentage is rounded down and not capped at 100. The values are wrapped in qint64 because a
// row's values must have exactly the column's type.
void tst_BuildCommands::percentText_data()
{
    QTest::addColumn<qint64>("used");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half") << qint64(50) << qint64(100) << "50%";
    QTest::newRow("rounded down") << qint64(2) << qint64(3) << "66%";
    QTest::newRow("over") << qint64(300) << qint64(100) << "300%";
    // 100 times 40 MB does not fit an int.
    QTest::newRow("large") << qint64(40000000) << qint64(80000000) << "50%";
    // 100 times this value is about 429 thousand million, so the product needs 64 bits even though
    // each operand fits in 32.
    QTest::newRow("near 4 GiB") << qint64(0xFFFFFFFFu) << qint64(0xFFFFFFFFu) << "100%";
    // A size of 0 must give a text without being divided by.
    QTest::newRow("empty segment") << qint64(0) << qint64(0) << "0%";
}

void tst_BuildCommands::percentText()
{
    QFETCH(qint64, used);
    QFETCH(qint64, size);
    QTEST(MemorySummary::percentText(used, size), "expected");
}

void tst_BuildCommands::layoutGivesWideEntriesTheirWidth()
{
    // One entry wider than the cell: it takes its name's width, and nothing is left to
    // share among no entries.
    QList<MemorySummaryEntry> one{MemorySummaryEntry()};
    one[0].nameWidth = 900;
    MemorySummary::layout(one, 252, 8);
    QCOMPARE(one[0].columnWidth, 900);

    // Three entries in 400 pixels: 400 - 30 - 22 = 348, a share of 116; the wide one takes
    // 200, the others share 348 - 210 = 138, 69 each.
    QList<MemorySummaryEntry> three{
            MemorySummaryEntry(), MemorySummaryEntry(), MemorySummaryEntry()};
    // Above the even share of 116, so this entry is given its own width and leaves the sharing.
    three[1].nameWidth = 200;
    three[0].usedTextWidth = three[2].usedTextWidth = 30;
    three[0].percentTextWidth = three[2].percentTextWidth = 20;
    const int share = MemorySummary::layout(three, 400, 8);
    QCOMPARE(three[1].columnWidth, 200);
    // -1 stands for an entry without a width of its own; its width is the share that layout()
    // returns.
    QCOMPARE(three[0].columnWidth, -1);
    QCOMPARE(three[2].columnWidth, -1);
    QCOMPARE(share, 69);

    // With no entries there is nothing to divide the width by, and the share must come back as 0.
    QList<MemorySummaryEntry> none;
    QCOMPARE(MemorySummary::layout(none, 400, 8), 0);
}

QTEST_GUILESS_MAIN(tst_BuildCommands)
#include "tst_buildcommands.moc"
