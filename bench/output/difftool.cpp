// A whole-process peer of GNU diff for the benchmark: reads two files, compares their lines
// with DiffEngine and writes the hunks in diff's normal output form.
#include "output/diff/diffengine.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

bool readLines(const char *path, QStringList &lines)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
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
    QStringList left;
    QStringList right;
    if (argc != 3 || !readLines(argv[1], left) || !readLines(argv[2], right)) {
        std::fprintf(stderr, "usage: difftool LEFT RIGHT\n");
        return 2;
    }
    DiffEngine engine;
    const QList<DiffHunk> hunks = engine.diffLists(left, right);
    QByteArray out;
    for (const DiffHunk &h : hunks) {
        writeRange(out, h.leftFirst, h.leftLast);
        out += "adc"[h.kind];
        writeRange(out, h.rightFirst, h.rightLast);
        out += '\n';
        if (h.kind != DiffHunk::Inserted) {
            for (int i = h.leftFirst; i <= h.leftLast; ++i)
                out += "< " + left[i - 1].toUtf8() + '\n';
        }
        if (h.kind == DiffHunk::Changed)
            out += "---\n";
        if (h.kind != DiffHunk::Deleted) {
            for (int i = h.rightFirst; i <= h.rightLast; ++i)
                out += "> " + right[i - 1].toUtf8() + '\n';
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return hunks.isEmpty() ? 0 : 1;
}
