// A whole-process peer of GNU diff for the benchmark: reads two files, compares their lines
// with DiffEngine and writes the hunks in diff's normal output form.
#include "output/diff/diffengine.h"

#include <QFile>
#include <QString>
#include <QStringView>

#include <cstdio>
#include <vector>

namespace {

// A file's text and its lines as views into it, as diff reads a file: one buffer, no string
// per line.
struct FileLines
{
    QString text;
    std::vector<QStringView> lines;
};

bool readLines(const char *path, FileLines &file)
{
    QFile in(QFile::decodeName(path));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Decoding straight from the mapped file spares a copy of it, as diff's own reading does.
    const qint64 size = in.size();
    const uchar *mapped = size > 0 ? in.map(0, size) : nullptr;
    file.text = mapped ? QString::fromUtf8(reinterpret_cast<const char *>(mapped), int(size))
                       : QString::fromUtf8(in.readAll());
    const QChar *text = file.text.constData();
    const int length = file.text.size();
    int start = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == QLatin1Char('\n')) {
            file.lines.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    if (start < length)
        file.lines.emplace_back(text + start, length - start);
    return true;
}

void writeRange(QByteArray &out, int a, int b)
{
    out += QByteArray::number(a);
    if (a != b) {
        out += ',';
        out += QByteArray::number(b);
    }
}

} // namespace

int main(int argc, char **argv)
{
    FileLines leftFile;
    FileLines rightFile;
    if (argc != 3 || !readLines(argv[1], leftFile) || !readLines(argv[2], rightFile)) {
        std::fprintf(stderr, "usage: difftool LEFT RIGHT\n");
        return 2;
    }
    const std::vector<QStringView> &left = leftFile.lines;
    const std::vector<QStringView> &right = rightFile.lines;
    DiffEngine engine;
    const QList<DiffHunk> hunks = engine.diffLines(left, right);
    QByteArray out;
    for (const DiffHunk &h : hunks) {
        writeRange(out, h.leftFirst, h.leftLast);
        out += "adc"[h.kind];
        writeRange(out, h.rightFirst, h.rightLast);
        out += '\n';
        if (h.kind != DiffHunk::Inserted) {
            for (int i = h.leftFirst; i <= h.leftLast; ++i)
                out += "< " + left[size_t(i - 1)].toUtf8() + '\n';
        }
        if (h.kind == DiffHunk::Changed)
            out += "---\n";
        if (h.kind != DiffHunk::Deleted) {
            for (int i = h.rightFirst; i <= h.rightLast; ++i)
                out += "> " + right[size_t(i - 1)].toUtf8() + '\n';
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return hunks.isEmpty() ? 0 : 1;
}
