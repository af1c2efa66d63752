// A whole-process peer of GNU diff for the benchmark: reads two files, compares their lines
// with the comparison core and writes the hunks in diff's normal output form. Like diff it
// reads bytes: lines are views into each file's bytes, hashed as the UTF-16 text they encode
// (so that the comparison is the one DiffEngine makes of the decoded lines) and compared
// byte for byte. It links the core alone, not Qt, as diff links nothing but the C library.

#include "output/diff/diffcore.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct ByteLine
{
    const char *text;
    int length;
};

// A file's bytes, mapped when the system allows it, and its lines as views into them.
class FileLines
{
public:
    ~FileLines()
    {
        if (m_mapped)
            munmap(m_mapped, m_size);
    }

    bool read(const char *path)
    {
        const int fd = open(path, O_RDONLY);
        if (fd < 0)
            return false;
        struct stat info;
        if (fstat(fd, &info) != 0) {
            close(fd);
            return false;
        }
        const char *data = nullptr;
        if (S_ISREG(info.st_mode) && info.st_size > 0) {
            m_size = size_t(info.st_size);
            void *mapped = mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                m_mapped = mapped;
                data = static_cast<const char *>(mapped);
            }
        }
        if (!data) {
            char buffer[65536];
            for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
                m_copy.append(buffer, size_t(got));
            data = m_copy.data();
            m_size = m_copy.size();
        }
        close(fd);
        size_t newlines = 0;
        for (const char *p = data;
             (p = static_cast<const char *>(std::memchr(p, '\n', m_size - size_t(p - data))));
             ++p)
            ++newlines;
        lines.reserve(newlines + 1);
        size_t start = 0;
        while (start < m_size) {
            const void *newline = std::memchr(data + start, '\n', m_size - start);
            const size_t end = newline ? size_t(static_cast<const char *>(newline) - data) : m_size;
            lines.push_back({data + start, int(end - start)});
            start = end + 1;
        }
        return true;
    }

    std::vector<ByteLine> lines;

private:
    void *m_mapped = nullptr;
    size_t m_size = 0;
    std::string m_copy;
};

// The hash DiffEngine gives the decoded line: the UTF-16 code units of the UTF-8 text, each
// shifted by a growing amount and summed, then folded.
int lineHash(const ByteLine &line)
{
    std::uint32_t h = 1;
    unsigned s = 0;
    const auto add = [&](std::uint32_t unit) {
        h += unit << (s % 16);
        s += 7;
    };
    const auto *p = reinterpret_cast<const unsigned char *>(line.text);
    const auto *end = p + line.length;
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            add(c);
            ++p;
            continue;
        }
        // A multi-byte sequence; a bad lead or continuation byte counts as one replacement
        // character.
        int extra = c >= 0xf0 && c < 0xf5 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 && c < 0xe0 ? 1 : -1;
        std::uint32_t code = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0f : c & 0x1f;
        if (extra < 0 || end - p <= extra) {
            add(0xfffd);
            ++p;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xc0) != 0x80)
                valid = false;
            code = (code << 6) | (p[k] & 0x3f);
        }
        if (!valid) {
            add(0xfffd);
            ++p;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            add(0xd800 + (code >> 10));
            add(0xdc00 + (code & 0x3ff));
        } else {
            add(code);
        }
        p += extra + 1;
    }
    return DiffCore::fold(h);
}

class ByteLines : public DiffLines
{
public:
    ByteLines(const std::vector<ByteLine> &left, const std::vector<ByteLine> &right)
        : m_sides{&left, &right}
    {}

    int count(int side) const override { return int(m_sides[side]->size()); }
    int hash(int side, int line) const override { return lineHash(at(side, line)); }
    bool same(int sideA, int lineA, int sideB, int lineB) const override
    {
        const ByteLine &a = at(sideA, lineA);
        const ByteLine &b = at(sideB, lineB);
        return a.length == b.length && std::memcmp(a.text, b.text, size_t(a.length)) == 0;
    }

private:
    const ByteLine &at(int side, int line) const { return (*m_sides[side])[size_t(line - 1)]; }

    const std::vector<ByteLine> *m_sides[2];
};

void writeRange(std::string &out, int a, int b)
{
    out += std::to_string(a);
    if (a != b) {
        out += ',';
        out += std::to_string(b);
    }
}

void writeLine(std::string &out, const char *mark, const ByteLine &line)
{
    out += mark;
    out.append(line.text, size_t(line.length));
    out += '\n';
}

} // namespace

int main(int argc, char **argv)
{
    FileLines leftFile;
    FileLines rightFile;
    if (argc != 3 || !leftFile.read(argv[1]) || !rightFile.read(argv[2])) {
        std::fprintf(stderr, "usage: difftool LEFT RIGHT\n");
        return 2;
    }
    const std::vector<ByteLine> &left = leftFile.lines;
    const std::vector<ByteLine> &right = rightFile.lines;
    const ByteLines lines(left, right);
    DiffCore core;
    const std::vector<DiffHunk> hunks = core.compare(lines);
    std::string out;
    for (const DiffHunk &h : hunks) {
        writeRange(out, h.leftFirst, h.leftLast);
        out += "adc"[h.kind];
        writeRange(out, h.rightFirst, h.rightLast);
        out += '\n';
        if (h.kind != DiffHunk::Inserted) {
            for (int i = h.leftFirst; i <= h.leftLast; ++i)
                writeLine(out, "< ", left[size_t(i - 1)]);
        }
        if (h.kind == DiffHunk::Changed)
            out += "---\n";
        if (h.kind != DiffHunk::Deleted) {
            for (int i = h.rightFirst; i <= h.rightLast; ++i)
                writeLine(out, "> ", right[size_t(i - 1)]);
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return hunks.empty() ? 0 : 1;
}
