// Opening and saving a large file as the code editor does: a 40 MB C file in UTF-8 and a
// 40 MB one in UTF-16 with a byte-order mark. Opening reads the bytes, detects the codec and
// mark, decodes and splits the text into lines; saving encodes the lines with the codec, mark
// and line ending and replaces the file whole (written beside it, synced, renamed). The peer
// is the limit: QFile and QTextCodec reading the same bytes and splitting them into the same
// lines, and joining the lines, encoding them and writing them over the file with a sync.
// Run: bench_textfiles (a Release build).

#include "editcore/documentfile.h"
#include "editcore/textfilecoding.h"
#include "support/ratioreporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCodec>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>
#include <utility>

namespace {

// Realistic C, about 41 characters a line: 1,000,000 lines make 40 MB of UTF-8, 500,000 lines
// 40 MB of UTF-16.
QStringList cSourceLines(int count)
{
    static const char *const shapes[] = {
            "static int %1_count = 0; /* entries */",
            "int %1_read(struct device *dev, int n)",
            "{",
            "\tunsigned long flags = dev->flags;",
            "\tif (n < 0 || n >= %1_count)",
            "\t\treturn -EINVAL; // out of range",
            "\tfor (int i = 0; i < n; ++i) {",
            "\t\tvalue += table_%1[i] * scale;",
            "\t\tprintf(\"%s: %d\\n\", name, value);",
            "\t}",
            "\treturn value;",
            "}",
            "",
            "#define %1_LIMIT (4096 * sizeof(long))",
    };
    const int shapeCount = int(sizeof shapes / sizeof shapes[0]);
    QStringList lines;
    lines.reserve(count + 1);
    for (int i = 0; i < count; ++i) {
        QString line = QString::fromLatin1(shapes[i % shapeCount]);
        line.replace(QLatin1String("%1"), QStringLiteral("unit%1").arg(i % 977));
        lines << line;
    }
    lines << QString(); // the file ends with a line feed
    return lines;
}

struct Fixture
{
    QString path;
    QStringList lines;
    QTextCodec *codec;
    int mark;
};

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The fixture file of a kind, written once: 0 is UTF-8 without a mark, 1 UTF-16LE with one.
const Fixture &fixture(int kind)
{
    static Fixture fixtures[2];
    Fixture &f = fixtures[kind];
    if (f.path.isEmpty()) {
        f.lines = cSourceLines(kind == 0 ? 1000000 : 500000);
        f.codec = QTextCodec::codecForName(kind == 0 ? "UTF-8" : "UTF-16LE");
        f.mark = kind == 0 ? TextFileCoding::NoMark : TextFileCoding::Utf16LittleEndianMark;
        f.path = folder().filePath(kind == 0 ? QStringLiteral("big.c")
                                             : QStringLiteral("big-utf16.c"));
        QFile file(f.path);
        const QByteArray bytes
                = TextFileCoding::encodeLines(f.lines, f.codec, f.mark, TextFileCoding::Lf);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture %s", qPrintable(f.path));
    }
    return f;
}

// Whether a saved file holds exactly the bytes of the fixture it was made from.
bool sameBytes(const QString &saved, const QString &fixturePath)
{
    QFile written(saved);
    QFile original(fixturePath);
    return written.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly)
           && written.readAll() == original.readAll();
}

void PeerOpen(benchmark::State &state, int kind)
{
    const Fixture &f = fixture(kind);
    QStringList lines;
    timeEachIteration(state, [&] {
        QFile file(f.path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        // The UTF-16 codec reads the mark and takes its byte order.
        QTextCodec *codec = QTextCodec::codecForUtfText(bytes, f.codec);
        lines = codec->toUnicode(bytes).split(QLatin1Char('\n'));
    });
    if (lines != f.lines)
        state.SkipWithError("the peer read other lines");
}

void EditorOpen(benchmark::State &state, int kind)
{
    const Fixture &f = fixture(kind);
    TextFileCoding::DecodedText decoded;
    timeEachIteration(state, [&] {
        QFile file(f.path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        decoded = TextFileCoding::decode(file.readAll(), TextFileCoding::ReadOptions());
    });
    if (decoded.lines != f.lines || decoded.undecodable != 0 || decoded.byteOrderMark != f.mark)
        state.SkipWithError("the editor read other lines");
}

void PeerSave(benchmark::State &state, int kind)
{
    const Fixture &f = fixture(kind);
    const QString path = f.path + QStringLiteral(".peer");
    QTextCodec *codec = f.mark == TextFileCoding::NoMark ? f.codec : QTextCodec::codecForMib(1015);
    timeEachIteration(state, [&] {
        QFile file(path);
        const QByteArray bytes = codec->fromUnicode(f.lines.join(QLatin1Char('\n')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()
            || ::fsync(file.handle()) != 0)
            state.SkipWithError("the peer could not write");
    });
    if (!sameBytes(path, f.path))
        state.SkipWithError("the peer wrote other bytes");
}

void EditorSave(benchmark::State &state, int kind)
{
    const Fixture &f = fixture(kind);
    const QString path = f.path + QStringLiteral(".editor");
    timeEachIteration(state, [&] {
        TextFileCoding::LineEncoder encoder(f.codec, f.mark, TextFileCoding::Lf);
        for (const QString &line : f.lines)
            encoder.addLine(line);
        if (!DocumentFile::write(path, encoder.finish(), 0).ok())
            state.SkipWithError("the editor could not write");
    });
    if (!sameBytes(path, f.path))
        state.SkipWithError("the editor wrote other bytes");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    fixture(0);
    fixture(1);
    // Each peer runs before the editor's side of the same work, and both sides run the same
    // number of times: the first run of a side pays for fresh pages of memory that the later
    // ones find in the heap, so a side timed once against one timed three times is no contest.
    for (const char *kind : {"UTF8", "UTF16"}) {
        const int k = kind[3] == '8' ? 0 : 1;
        for (const auto &[name, body] : {std::pair{"PeerOpen_", &PeerOpen},
                                         std::pair{"EditorOpen_", &EditorOpen},
                                         std::pair{"PeerSave_", &PeerSave},
                                         std::pair{"EditorSave_", &EditorSave}}) {
            benchmark::RegisterBenchmark((std::string(name) + kind).c_str(), body, k)
                    ->UseManualTime()
                    ->Iterations(5)
                    ->Unit(benchmark::kMillisecond);
        }
    }
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    for (const char *kind : {"UTF8", "UTF16"}) {
        for (const char *step : {"Open", "Save"}) {
            const std::string label
                    = std::string(step) + " 40 MB " + kind + ", editor / QFile+QTextCodec";
            reporter.printRatio(label.c_str(),
                                std::string("Editor") + step + '_' + kind,
                                std::string("Peer") + step + '_' + kind);
        }
    }
    return 0;
}
