// Loading and writing a large solution-like document with our XML model, against QDom and
// xmllint on the same file. The ratios are printed after the table. xmllint runs first and is
// spawned without copying this process, so it starts as fresh as from a shell, whatever the
// other benchmarks have done to this process's heap.
#include "foundation/xml/xmldocument.h"
#include "support/childprocess.h"
#include "support/ratioreporter.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Times the reading and writing of one generated document of about 50 MB with XMLDocument and
// QDomDocument, and its reading by the xmllint program. The shared fixture writes the document
// once into a temporary folder, and main asks for it before the benchmarks run, so its generation
// is in no measurement. The load benchmarks read that file afresh in each iteration; the save
// benchmarks load it once before the timed loop and overwrite a second file.
constexpr int targetSize = 50 * 1024 * 1024;

QByteArray generateSolution()
{
    QByteArray out;
    out.reserve(targetSize + (1 << 20));
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Pelvane_Project_File>\n"
           "<Pelvane_Project_File>\n  <solution Name=\"Big\" target=\"8\" version=\"2\">\n";
    // Whole projects are added until the target is reached, so the document ends complete and
    // slightly over it. One project takes a few tens of kilobytes, well within the spare megabyte
    // reserved, so the buffer need not grow.
    for (int project = 0; out.size() < targetSize; ++project) {
        const QByteArray p = QByteArray::number(project);
        // The escaped quotes here and the escaped ampersand below give readers something to decode
        // and writers something to escape.
        out += "    <project Name=\"project_" + p
               + "\">\n"
                 "      <configuration Name=\"Common\" arm_architecture=\"v7EM\" "
                 "arm_core_type=\"Cortex-M4\" arm_fpu_type=\"FPv4-SP-D16\" "
                 "c_preprocessor_definitions=\"NRF52;BOARD_&quot;"
               + p
               + "&quot;;USE_X=1\" "
                 "c_user_include_directories=\"$(ProjectDir)/include;$(ProjectDir)/lib\" "
                 "debug_target_connection=\"J-Link\" "
                 "linker_section_placement_file=\"flash.xml\"/>\n";
        for (int folder = 0; folder < 8; ++folder) {
            out += "      <folder Name=\"Source Files " + QByteArray::number(folder)
                   + "\" filter=\"c;cpp;cxx;cc;h;s;asm;inc\">\n";
            // 24 files in each of 8 folders make 192 file elements per project, each with a nested
            // configuration.
            for (int file = 0; file < 24; ++file) {
                out += "        <file file_name=\"src/module_" + QByteArray::number(folder)
                       + "/file_" + QByteArray::number(file)
                       + ".c\">\n"
                         "          <configuration Name=\"Debug\" build_exclude_from_build=\"No\" "
                         "c_additional_options=\"-Wall &amp; -O0\"/>\n"
                         "        </file>\n";
            }
            out += "      </folder>\n";
        }
        out += "    </project>\n";
    }
    out += "  </solution>\n</Pelvane_Project_File>\n";
    return out;
}

struct Fixture
{
    // The local file is closed when the constructor ends, so its text is flushed before a
    // benchmark opens it.
    Fixture()
    {
        path = dir.filePath(QStringLiteral("solution.xml"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(generateSolution());
        outputPath = dir.filePath(QStringLiteral("written.xml"));
    }
    QTemporaryDir dir;
    QString path;
    QString outputPath;
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

// The document is made and destroyed inside the loop, so freeing the tree counts as part of the
// load, here as for QDom.
void XMLDocumentLoad(benchmark::State &state)
{
    for (auto _ : state) {
        XMLDocument document;
        if (!document.load(fixture().path))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(document.root());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(fixture().path).size());
}

void QDomDocumentLoad(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(fixture().path);
        QDomDocument document;
        if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
            state.SkipWithError("setContent failed");
        benchmark::DoNotOptimize(document.documentElement());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(fixture().path).size());
}

// Each iteration starts a new process, so its startup is in the time; --noout keeps printing the
// parsed tree out of it.
void XmllintNoout(benchmark::State &state)
{
    for (auto _ : state) {
        const ChildRun run
                = runChild(QStringLiteral("xmllint"),
                           {QStringLiteral("--noout"), QStringLiteral("--huge"), fixture().path});
        if (!run.ok)
            state.SkipWithError("xmllint failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(fixture().path).size());
}

void XMLDocumentSave(benchmark::State &state)
{
    XMLDocument document;
    document.load(fixture().path);
    const QByteArray name = QFile::encodeName(fixture().outputPath);
    for (auto _ : state) {
        FILE *file = std::fopen(name.constData(), "wb");
        if (!file || !document.save(file, 2, 75))
            state.SkipWithError("save failed");
        // Closing flushes the buffered output within the timing. It is needed after a failed save
        // too, but not for a null file, which fclose does not accept.
        if (file)
            std::fclose(file);
    }
}

void QDomDocumentSave(benchmark::State &state)
{
    QFile input(fixture().path);
    QDomDocument document;
    input.open(QIODevice::ReadOnly);
    document.setContent(&input);
    for (auto _ : state) {
        QFile file(fixture().outputPath);
        // toByteArray builds the whole text in memory before it is written, and that counts too;
        // the file closes at the end of the iteration.
        if (!file.open(QIODevice::WriteOnly) || file.write(document.toByteArray(2)) < 0)
            state.SkipWithError("save failed");
    }
}

} // namespace

// Real time is needed for xmllint, whose work is done in a child and is missing from this
// process's own processor time.
BENCHMARK(XmllintNoout)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(XMLDocumentLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(QDomDocumentLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(XMLDocumentSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(QDomDocumentSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    std::printf("document: %lld bytes\n", qint64(QFileInfo(fixture().path).size()));
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    // The names have to match the registered functions; XMLDocumentLoad serves two of the ratios.
    reporter.printRatio("XMLDocument / QDomDocument, load", "XMLDocumentLoad", "QDomDocumentLoad");
    reporter.printRatio("XMLDocument load / xmllint --noout", "XMLDocumentLoad", "XmllintNoout");
    reporter.printRatio("XMLDocument / QDomDocument, write", "XMLDocumentSave", "QDomDocumentSave");
    return 0;
}
