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

} // namespace

// The shared record behind Path. The share count is a plain integer: a Path and its copies
// stay on one thread, and the read-only operations fill the caches here anyway.
struct PathData
{
    PathData() = default;
    explicit PathData(const QString &text)
        : path(text)
    {}

    int count = 1;
    bool cleaned = false;
    bool lowerValid = false;
    bool nativeValid = false;
    QString path;
    QString lowerPath;
    QString nativePath;
    std::unique_ptr<QFileInfo> fileInfo;

    void setText(const QString &text)
    {
        path = text;
        cleaned = false;
        lowerValid = false;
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

    const QString &lowerKey()
    {
        if (!lowerValid) {
            lowerPath = cleanedPath().toLower();
            lowerValid = true;
        }
        return lowerPath;
    }
};

namespace {

// Equality of two keys as whole UTF-16 texts: no order is needed, so the library's memory
// comparison serves, which is quicker on long texts than an ordering comparison.
inline bool sameText(const QString &a, const QString &b)
{
    const int size = a.size();
    return size == b.size()
           && (a.constData() == b.constData()
               || std::memcmp(a.constData(), b.constData(), size_t(size) * sizeof(QChar)) == 0);
}

} // namespace

Path::Path()
    : d(new PathData)
{}

Path::Path(const QString &path)
    : d(new PathData(path))
{}

Path::Path(const char *path)
    : d(new PathData)
{
    d->path = QString::fromLatin1(path);
}

Path::Path(const QString &cleanedPath, Cleaned)
    : d(new PathData(cleanedPath))
{
    d->cleaned = true;
}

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
        delete d;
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
    return sameText(d->lowerKey(), other.d->lowerKey());
}

bool Path::operator<(const Path &other) const
{
    if (d == other.d)
        return false;
    return d->lowerKey() < other.d->lowerKey();
}

const QString &Path::toString() const
{
    return d->cleanedPath();
}

const QString &Path::toLower() const
{
    return d->lowerKey();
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
    if (d->count > 1) {
        auto *copy = new PathData;
        copy->path = d->path;
        copy->cleaned = d->cleaned;
        copy->lowerPath = d->lowerPath;
        copy->lowerValid = d->lowerValid;
        copy->nativePath = d->nativePath;
        copy->nativeValid = d->nativeValid;
        --d->count;
        d = copy;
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
    const ushort *text = reinterpret_cast<const ushort *>(path.constData());
    const ushort sep = separator.unicode();
    // The cleaned text is built as the parts are read; it is never longer than the input.
    // marks holds, for each retained part, the length of the output before it, so that a ".."
    // can take the part back.
    QVarLengthArray<ushort, 256> out(size);
    QVarLengthArray<int, 32> marks;
    ushort *const begin = out.data();
    ushort *end = begin;
    int depth = 0;
    bool changed = false;
    int start = 0;
    for (int i = 0;; ++i) {
        while (i < size && text[i] != '/' && text[i] != '\\')
            ++i;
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
                *end++ = sep;
            std::memcpy(end, text + start, size_t(length) * sizeof(ushort));
            end += length;
            if (length != 2 || text[start] != '.' || text[start + 1] != '.')
                ++depth;
        }
        if (atEnd)
            break;
        start = i + 1;
    }
    if (!changed)
        return;
    // The root alone keeps its separator: an empty text would mean the current directory.
    if (marks.size() == 1 && end == begin) {
        path = QString(separator);
        return;
    }
    path = QString(reinterpret_cast<const QChar *>(begin), int(end - begin));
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
    const QDir directory = info.absoluteDir();
    QString directoryText = directory.absolutePath();
    if (directoryText.size() > 1 && directoryText.at(1) == QLatin1Char(':'))
        directoryText[0] = directoryText.at(0).toUpper();
    const QString key = d->lowerKey();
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
