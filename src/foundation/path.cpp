#include "foundation/path.h"

#include <QFileInfo>
#include <QVarLengthArray>

#include <cstring>

#include <memory>

namespace {

// The separator the system's own calls expect.
constexpr QChar nativeSeparator = QLatin1Char('/');

inline bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Cleans size characters of text into out, which has room for size characters (a cleaned text
// is never longer): '/' and '\\' both separate on input, only sep is written, "." and empty
// parts go, ".." folds into the part before it. Returns the cleaned length; changed tells
// whether the cleaned text differs from the input. With lower, ASCII capitals are written in
// lower case, and bits gathers the bits of every character written, so that the caller can
// tell whether the text was ASCII throughout.
template<bool lower>
int cleanInto(const ushort *text, int size, ushort sep, ushort *out, bool &changed, ushort &bits)
{
    // marks holds, for each retained part, the length of the output before it, so that a ".."
    // can take the part back.
    QVarLengthArray<int, 32> marks;
    ushort *const begin = out;
    ushort *end = begin;
    int depth = 0;
    changed = false;
    int start = 0;
    for (int i = 0;; ++i) {
        // Each part is copied as it is read, after the room for its separator; the parts that
        // go are simply not taken into the output. The output never runs ahead of the input,
        // so the copy stays within out.
        ushort *const partOut = end + (marks.isEmpty() ? 0 : 1);
        ushort *write = partOut;
        for (; i < size; ++i) {
            const ushort c = text[i];
            if (c == '/' || c == '\\')
                break;
            if (lower) {
                bits |= c;
                *write++ = ushort(c - 'A') < 26u ? ushort(c + ('a' - 'A')) : c;
            } else {
                *write++ = c;
            }
        }
        const bool atEnd = i == size;
        if (!atEnd && text[i] != sep)
            changed = true;
        const int length = i - start;
        if (length == 0) {
            // A leading separator and the second of two leading ones start a root or a
            // server name; every other empty part is a doubled or trailing separator.
            if (!atEnd && i <= 1) {
                marks.append(int(end - begin));
                if (marks.size() > 1)
                    *end++ = sep;
            } else if (!atEnd || i > 0) {
                changed = true;
            }
        } else if (length == 1 && text[start] == '.') {
            changed = true;
        } else if (length == 2 && text[start] == '.' && text[start + 1] == '.' && depth > 0) {
            end = begin + marks.last();
            marks.removeLast();
            --depth;
            changed = true;
        } else {
            marks.append(int(end - begin));
            if (marks.size() > 1)
                *end = sep;
            end = partOut + length;
            if (length != 2 || text[start] != '.' || text[start + 1] != '.')
                ++depth;
        }
        if (atEnd)
            break;
        start = i + 1;
    }
    // The root alone keeps its separator: an empty text would mean the current directory.
    if (marks.size() == 1 && end == begin)
        *end++ = sep;
    return int(end - begin);
}

} // namespace

// The shared record behind Path. The share count is a plain integer: a Path and its copies
// stay on one thread, and the read-only operations fill the caches here anyway.
//
// The lower-case key that every comparison reads is kept in the same allocation, right after
// the record, so that comparing two kept paths reads two records and no further memory, as
// comparing two strings does. The room is made for the text the record was made with; a key
// that does not fit there (a text set later, or one whose lower case is longer) lives in
// lowerPath instead.
struct PathData
{
    int count = 1;
    // The length of the key, -1 while it is not made.
    int keySize = -1;
    const int keyRoom;
    bool cleaned = false;
    bool lowerTextValid = false;
    bool nativeValid = false;
    const ushort *keyChars = nullptr;
    QString path;
    QString lowerPath;
    QString nativePath;
    std::unique_ptr<QFileInfo> fileInfo;

    static PathData *create(const QString &text, bool isCleaned = false)
    {
        const int room = text.size();
        void *memory = ::operator new(sizeof(PathData) + size_t(room) * sizeof(ushort));
        auto *record = new (memory) PathData(text, room);
        record->cleaned = isCleaned;
        return record;
    }

    static void destroy(PathData *record)
    {
        record->~PathData();
        ::operator delete(record);
    }

    void setText(const QString &text)
    {
        path = text;
        cleaned = false;
        keySize = -1;
        keyChars = nullptr;
        lowerTextValid = false;
        lowerPath.clear();
        nativeValid = false;
        fileInfo.reset();
    }

    const QString &cleanedPath()
    {
        if (!cleaned) {
            Path::clean(path, QLatin1Char('/'));
            cleaned = true;
        }
        return path;
    }

    // Makes the key without a trip through a cleaned copy: the text is cleaned straight into
    // the room after the record and lower-cased there. Texts beyond ASCII take Qt's full case
    // mapping instead.
    void makeKey()
    {
        const int size = path.size();
        ushort *room = inlineKey();
        if (size <= keyRoom) {
            const auto *text = reinterpret_cast<const ushort *>(path.constData());
            int length = size;
            ushort bits = 0;
            if (cleaned) {
                for (int i = 0; i < size; ++i) {
                    const ushort c = text[i];
                    bits |= c;
                    room[i] = ushort(c - 'A') < 26u ? ushort(c + ('a' - 'A')) : c;
                }
            } else {
                bool changed = false;
                length = cleanInto<true>(text, size, '/', room, changed, bits);
            }
            if (bits < 0x80) {
                keyChars = room;
                keySize = length;
                return;
            }
        }
        lowerPath = cleanedPath().toLower();
        lowerTextValid = true;
        keySize = lowerPath.size();
        if (keySize <= keyRoom) {
            if (keySize > 0)
                std::memcpy(room, lowerPath.utf16(), size_t(keySize) * sizeof(ushort));
            keyChars = room;
        } else {
            keyChars = lowerPath.utf16();
        }
    }

    const ushort *key()
    {
        if (keySize < 0)
            makeKey();
        return keyChars;
    }

    const QString &lowerText()
    {
        if (!lowerTextValid) {
            const ushort *chars = key();
            if (chars != lowerPath.utf16())
                lowerPath = QString(reinterpret_cast<const QChar *>(chars), keySize);
            lowerTextValid = true;
        }
        return lowerPath;
    }

private:
    PathData(const QString &text, int room)
        : keyRoom(room)
        , path(text)
    {}
    ~PathData() = default;

    ushort *inlineKey() { return reinterpret_cast<ushort *>(this + 1); }
};

Path::Path()
    : d(PathData::create(QString()))
{}

Path::Path(const QString &path)
    : d(PathData::create(path))
{}

Path::Path(const char *path)
    : d(PathData::create(QString::fromLatin1(path)))
{}

Path::Path(const QString &cleanedPath, Cleaned)
    : d(PathData::create(cleanedPath, true))
{}

Path::Path(const Path &other)
    : d(other.d)
{
    ++d->count;
}

Path::~Path()
{
    release();
}

void Path::release()
{
    if (--d->count == 0)
        PathData::destroy(d);
}

Path &Path::operator=(const Path &other)
{
    // Taking the other share first keeps self-assignment safe.
    ++other.d->count;
    release();
    d = other.d;
    return *this;
}

bool Path::operator==(const Path &other) const
{
    if (d == other.d)
        return true;
    const ushort *a = d->key();
    const ushort *b = other.d->key();
    const int size = d->keySize;
    return size == other.d->keySize
           && (size == 0 || std::memcmp(a, b, size_t(size) * sizeof(ushort)) == 0);
}

bool Path::operator<(const Path &other) const
{
    if (d == other.d)
        return false;
    // Code unit by code unit, as QString orders texts.
    const ushort *a = d->key();
    const ushort *b = other.d->key();
    const int sizeA = d->keySize;
    const int sizeB = other.d->keySize;
    const int common = std::min(sizeA, sizeB);
    for (int i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i];
    }
    return sizeA < sizeB;
}

const QString &Path::toString() const
{
    return d->cleanedPath();
}

const QString &Path::toLower() const
{
    return d->lowerText();
}

QString Path::toNativePath() const
{
    if (!d->nativeValid) {
        d->nativePath = d->cleanedPath();
        if (nativeSeparator != QLatin1Char('/'))
            d->nativePath.replace(QLatin1Char('/'), nativeSeparator);
        d->nativeValid = true;
    }
    return d->nativePath;
}

bool Path::isEmpty() const
{
    return d->path.isEmpty();
}

void Path::setPath(const QString &path)
{
    // Setting a text drops every cache, so a shared record or one without room for the new
    // text's key is simply replaced.
    if (d->count > 1 || path.size() > d->keyRoom) {
        release();
        d = PathData::create(path);
        return;
    }
    d->setText(path);
}

QFileInfo &Path::fileInfo() const
{
    if (!d->fileInfo)
        d->fileInfo = std::make_unique<QFileInfo>(d->cleanedPath());
    return *d->fileInfo;
}

QString Path::absFilePath() const
{
    return fileInfo().absoluteFilePath();
}

QString Path::baseName(bool complete) const
{
    return complete ? fileInfo().completeBaseName() : fileInfo().baseName();
}

QString Path::extension(bool complete) const
{
    return complete ? fileInfo().completeSuffix() : fileInfo().suffix();
}

QString Path::fileName() const
{
    return fileInfo().fileName();
}

QString Path::filePath() const
{
    return fileInfo().filePath();
}

QDir Path::dir(bool absolute) const
{
    return absolute ? fileInfo().absoluteDir() : fileInfo().dir();
}

QString Path::dirPath(bool absolute) const
{
    return absolute ? fileInfo().absolutePath() : fileInfo().path();
}

bool Path::isDir() const
{
    return fileInfo().isDir();
}

bool Path::isRelative() const
{
    return fileInfo().isRelative();
}

bool Path::exists() const
{
    refresh();
    return fileInfo().exists();
}

QDateTime Path::lastModified() const
{
    refresh();
    return fileInfo().lastModified();
}

QDateTime Path::created() const
{
    refresh();
    return fileInfo().birthTime().isValid() ? fileInfo().birthTime()
                                            : fileInfo().metadataChangeTime();
}

bool Path::isReadable() const
{
    refresh();
    return fileInfo().isReadable();
}

bool Path::isWritable() const
{
    refresh();
    return fileInfo().isWritable();
}

void Path::refresh() const
{
    fileInfo().refresh();
}

void Path::clean(QString &path, QChar separator)
{
    const int size = path.size();
    QVarLengthArray<ushort, 256> out(size);
    bool changed = false;
    ushort bits = 0;
    const int length = cleanInto<false>(reinterpret_cast<const ushort *>(path.constData()),
                                        size,
                                        separator.unicode(),
                                        out.data(),
                                        changed,
                                        bits);
    if (changed)
        path = QString(reinterpret_cast<const QChar *>(out.constData()), length);
}

void Path::glob(QLinkedList<Path> &out) const
{
    globFrom(toString(), 0, out);
}

void Path::globFrom(const QString &text, int position, QLinkedList<Path> &out)
{
    for (;;) {
        const int slash = text.indexOf(QLatin1Char('/'), position);
        const bool last = slash < 0;
        const int end = last ? text.size() : slash;
        const QString component = text.mid(position, end - position);
        if (!component.contains(QLatin1Char('*')) && !component.contains(QLatin1Char('?'))) {
            if (!last) {
                position = slash + 1;
                continue;
            }
            if (QFileInfo::exists(text))
                out.append(Path(text, Cleaned()));
            return;
        }
        const QString prefix = text.left(position);
        const QString rest = last ? QString() : text.mid(end);
        const QDir::Filters filters
                = (last ? QDir::Dirs | QDir::Files : QDir::Dirs) | QDir::NoDotAndDotDot;
        const QDir directory(prefix.isEmpty() ? QStringLiteral(".") : prefix);
        const QStringList names
                = directory.entryList(QStringList(component), filters, QDir::Unsorted);
        for (const QString &name : names) {
            if (last)
                out.append(Path(prefix + name, Cleaned()));
            else
                globFrom(prefix + name + rest, prefix.size() + name.size() + 1, out);
        }
        return;
    }
}

void Path::correctCase()
{
    // The file system here tells letter case apart, so a name written with the wrong case
    // does not "exist"; the directory is searched for the entry it means instead.
    const QFileInfo &info = fileInfo();
    // A name that exists as written is the one meant, even beside names that differ only in
    // case: the directory need not be read.
    if (info.exists())
        return;
    const QDir directory = info.absoluteDir();
    QString directoryText = directory.absolutePath();
    if (directoryText.size() > 1 && directoryText.at(1) == QLatin1Char(':'))
        directoryText[0] = directoryText.at(0).toUpper();
    const QString key = d->lowerText();
    const QString writtenName = info.fileName();
    QString match;
    const QStringList names = directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        QString candidate = directoryText + QLatin1Char('/') + name;
        clean(candidate, QLatin1Char('/'));
        if (candidate.toLower() != key)
            continue;
        // Where names differ only in case, the one the path already names is the file meant.
        if (match.isEmpty() || name == writtenName)
            match = candidate;
        if (name == writtenName)
            break;
    }
    if (match.isEmpty() || match == d->cleanedPath())
        return;
    // The text changes only in letter case, so the lower-case key stays valid; the record
    // is edited in place so that every copy sees the corrected name.
    d->path = match;
    d->cleaned = false;
    d->nativeValid = false;
    d->fileInfo.reset();
}

bool relativeDirPath(const QString &from, const QString &to, QString &out)
{
    out.clear();
    if (to == QLatin1String("."))
        return true;
    const QStringList fromParts
            = QFileInfo(from).absoluteFilePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList toParts
            = QFileInfo(to).absoluteFilePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int shared = 0;
    const int common = qMin(fromParts.size(), toParts.size());
    while (shared < common
           && fromParts.at(shared).compare(toParts.at(shared), Qt::CaseInsensitive) == 0)
        ++shared;
    if (shared == 0)
        return false;
    if (shared == 1 && fromParts.at(0).endsWith(QLatin1Char(':')))
        return false;
    QString result;
    for (int i = shared; i < fromParts.size(); ++i)
        result += QLatin1String("../");
    for (int i = shared; i < toParts.size(); ++i)
        result += toParts.at(i) + QLatin1Char('/');
    result.chop(1);
    out = result;
    return true;
}

bool makeRelativeFilePath(const QString &baseDirectory, const QString &file, QString &out)
{
    const QFileInfo info(file);
    QString relative;
    if (!relativeDirPath(baseDirectory, info.path(), relative))
        return false;
    out = relative.isEmpty() ? info.fileName() : relative + QLatin1Char('/') + info.fileName();
    return true;
}

QString relativeFilePath(const QString &baseDirectory, const QString &file)
{
    QString result;
    if (makeRelativeFilePath(baseDirectory, file, result))
        return result;
    return QFileInfo(file).absoluteFilePath();
}

QString toNativeSeparators(const QString &text)
{
    QString result = text;
    Path::clean(result, nativeSeparator);
    return result;
}
