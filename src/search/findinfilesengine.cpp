#include "search/findinfilesengine.h"

#include "editcore/documentfile.h"
#include "editcore/textfilecoding.h"
#include "foundation/needlefinder.h"

#include <QFile>
#include <QRegExp>
#include <QRegularExpression>
#include <QTextCodec>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace FindInFiles {

namespace {

// Files are read in pieces of about this size, each ending at a line feed, into one buffer a
// thread keeps, never given back to the system between files (fresh pages cost a fault each).
// Small enough to stay in the processor's cache from the read to the search, and for the
// piece's decoded text (two bytes a character) to stay under the 128 KiB from which the C
// library maps each block apart: a mapped block costs its pages afresh, and giving it back
// stops every thread of the process.
constexpr qint64 pieceSize = 56 << 10;
// A zero byte this early makes a file binary.
constexpr qint64 binaryProbeSize = 32 << 10;
// A UTF-16 file is read whole; beyond this size it is not searched.
constexpr qint64 largestUtf16File = qint64(512) << 20;
// A line is searched whole up to this many bytes; a longer one is searched in pieces of this
// size, so that one huge line cannot take all memory.
constexpr qint64 longestWholeLine = qint64(64) << 20;

struct FileScanner;
// Reads and scans a file by its name as the system's bytes.
FileKind scanNativeFile(const QByteArray &path,
                        FileScanner &scanner,
                        LineMatches &matches,
                        const std::atomic<bool> *cancel);
// Scans a text into matches, or counts its matching lines when the scanner counts. asciiBytes,
// when not null, are the bytes the text was decoded from, all ASCII, one for each character.
void scanOrCount(const QString &text,
                 FileScanner &scanner,
                 int firstLine,
                 LineMatches &matches,
                 const char *asciiBytes = nullptr);

// What one thread needs to search files, made once for all the files it searches: its own
// pattern, compiled again rather than copied (copies share one compiled expression, whose
// reference count and lock every match takes: with a thread per core they were a fifth of an
// expression's search), the finder of the bytes every match holds, and the room the files are
// read into.
struct FileScanner
{
    // The room kept from file to file; a file that needed more (a line longer than a piece)
    // gives it back.
    static constexpr int keptRoom = int(pieceSize) + (4 << 10);

    // A copy of the search's pattern shares its compiled expression (Qt's serves any thread)
    // and compiles the direct matcher of its own only when it first needs it.
    explicit FileScanner(const FindPattern &pattern)
        : matcher(pattern)
        , required(pattern.requiredBytes(), pattern.requiredBytesIgnoreCase())
    {
        // Rows keep where a match is, not its captures.
        matcher.setCapturesWanted(false);
        // Room for a whole piece from the start, so that the text does not grow file by file
        // (each step a copy into fresh pages); pages not written cost nothing.
        decoded.reserve(keptRoom);
        matches.keepRoom();
    }

    // Empties a buffer kept from file to file (bytes or a text), keeping its room unless a
    // large file made it grow.
    template<typename Buffer>
    static void empty(Buffer &buffer)
    {
        if (buffer.capacity() > keptRoom)
            buffer = Buffer();
        // Reserved, the room stays when the size goes down to nothing.
        buffer.reserve(keptRoom);
        buffer.resize(0);
    }

    FindPattern matcher;
    NeedleFinder required;
    QByteArray bytes;
    // The lines of a piece that hold the required bytes, and their numbers (scanLinesHolding).
    QByteArray held;
    std::vector<int> heldLines;
    // The text a piece or its gathered lines decode to (decodeLines), and the one they decode
    // to from UTF-8 that is not ASCII.
    QString decoded;
    QString decodedUtf8;
    // Whether the text last decoded came from ASCII bytes alone, one character a byte.
    bool decodedAscii = false;
    // The matches of the file being searched, passed on compacted (LineMatches::takeCompact).
    LineMatches matches;
    // Counting only: the matching lines are added up in lineCount and make no rows, and the
    // scan does not number lines.
    bool counting = false;
    int lineCount = 0;
    // The size of the file last read, as the system gave it when it was opened.
    qint64 fileSize = 0;
};

int countLineFeeds(const QChar *from, const QChar *to)
{
    return int(std::count_if(from, to, [](QChar c) { return c.unicode() == '\n'; }));
}

// The line feeds in bytes, sixteen bytes at a time where the processor can (what std::count
// makes of it widens every compare to a 64-bit sum).
int countLineFeeds(const char *from, const char *to)
{
    int count = 0;
#ifdef __SSE2__
    const __m128i feed = _mm_set1_epi8('\n');
    while (to - from >= 16) {
        // Each byte of the sums counts at most 255 blocks.
        const char *stop = from + std::min<ptrdiff_t>((to - from) / 16, 255) * 16;
        __m128i sums = _mm_setzero_si128();
        for (; from < stop; from += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(block, feed));
        }
        const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(total) + _mm_extract_epi16(total, 4);
    }
#endif
    return count + int(std::count(from, to, '\n'));
}

void addLineMatch(LineMatches &matches,
                  const QString &text,
                  int lineStart,
                  int contentEnd,
                  int line,
                  const FindPattern::Match &match)
{
    matches.append(
            line, match.column, match.length, text.unicode() + lineStart, contentEnd - lineStart);
}

// A carriage return belongs to the line end only before a line feed: the last line of a text
// without a final line feed keeps it.
int lineContentEnd(const QString &text, int lineStart, int lineEnd)
{
    return lineEnd > lineStart && lineEnd < text.size() && text.at(lineEnd - 1).unicode() == '\r'
                   ? lineEnd - 1
                   : lineEnd;
}

// Decodes bytes of a file that has no UTF-16 mark into the scanner's kept text, for its
// matcher: as UTF-8 when the piece of the file they come from (whole lines of it) is valid
// UTF-8, else as Latin-1. Either way the text is valid UTF-16; the matcher is told whether it
// is all ASCII.
const QString &
decodeLines(const char *data, int size, const char *piece, int pieceSize, FileScanner &scanner)
{
    QString &into = scanner.decoded;
    const bool ascii = TextFileCoding::isAscii(data, size);
    scanner.matcher.setAsciiSubject(ascii);
    scanner.decodedAscii = ascii;
    // Most sources are plain ASCII, which Latin-1 decodes fastest; appended, it fills the
    // room the text already has instead of fresh pages.
    if (ascii || !TextFileCoding::isUtf8(piece, pieceSize)) {
        FileScanner::empty(into);
        into.append(QLatin1String(data, size));
        return into;
    }
    // Qt decodes UTF-8 only into a new text: that one goes into a text of its own, so that the
    // kept one keeps its room.
    scanner.decodedUtf8 = QString::fromUtf8(data, size);
    return scanner.decodedUtf8;
}

// An open file descriptor, closed on leaving.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Appends up to size bytes of the file; false on a read error. Fewer bytes mean its end.
bool readPiece(int fd, QByteArray &bytes, qint64 size)
{
    const int start = bytes.size();
    bytes.resize(start + int(size));
    int filled = start;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            bytes.resize(filled);
            return false;
        }
        if (got == 0)
            break;
        filled += int(got);
    }
    bytes.resize(filled);
    return true;
}

// The entries of one folder: its files that match a pattern (every file without patterns)
// and its subfolders, hidden entries left out, in the order the folder lists them.
struct FolderEntries
{
    std::vector<QByteArray> files;
    std::vector<QByteArray> folders;
};

FolderEntries listFolder(const QByteArray &folder, const std::vector<QByteArray> &patterns)
{
    FolderEntries entries;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return entries;
    while (const dirent *entry = ::readdir(dir)) {
        // Hidden entries, "." and ".." among them.
        if (entry->d_name[0] == '.')
            continue;
        QByteArray path = folder;
        if (!path.endsWith('/'))
            path += '/';
        path += entry->d_name;
        // Symbolic links met on the walk are not followed, to files or to folders, as grep -r
        // and rg do not: a linked file or folder is searched where it lies, once, and a link
        // to a folder above cannot send the walk round. The folder the user names is
        // followed when it is a link.
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat status;
            if (::lstat(path.constData(), &status) != 0)
                continue;
            type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            entries.folders.push_back(path);
        } else if (type == DT_REG) {
            const bool wanted
                    = patterns.empty()
                      || std::any_of(
                              patterns.begin(), patterns.end(), [entry](const QByteArray &pattern) {
                                  return ::fnmatch(pattern.constData(), entry->d_name, FNM_CASEFOLD)
                                         == 0;
                              });
            if (wanted)
                entries.files.push_back(path);
        }
    }
    ::closedir(dir);
    return entries;
}

// A search run: the calling thread walks the folder (or the file list) and hands each file to
// a pool of worker threads that read and scan it; the results come back to the calling thread
// and are passed on there in the order of the walk, whichever worker finished first.
class Run
{
public:
    Run(const Request &request,
        const std::atomic<bool> &cancel,
        const std::function<void(FileMatches &&)> &found,
        const std::function<void(int)> &progress)
        : m_request(request)
        , m_cancel(cancel)
        , m_found(found)
        , m_progress(progress)
        , m_matcher(request.findText, request.flags)
    {}

    ~Run() { stopWorkers(); }

    Summary run()
    {
        if (m_matcher.isValid()) {
            startWorkers();
            if (m_request.walkFolder) {
                for (const QString &pattern : m_request.patterns)
                    m_namePatterns.push_back(QFile::encodeName(pattern));
                for (const QString &skipped : m_request.skippedFolders) {
                    struct stat status;
                    if (::stat(QFile::encodeName(skipped).constData(), &status) == 0)
                        m_skipped.emplace(quint64(status.st_dev), quint64(status.st_ino));
                }
                walk(QFile::encodeName(m_request.folder), true);
                submit(m_walked);
            } else
                searchList();
            deliverTheRest();
            stopWorkers();
        }
        m_summary.cancelled = m_cancel.load();
        return m_summary;
    }

private:
    // A file handed over by the walk (its name as the system's bytes, made into a text only
    // when it has matches) or by a list (its name as a text); not wanted: a file of a list
    // that no pattern takes, which only counts for the progress.
    struct Handed
    {
        QString path;
        QByteArray nativePath;
        bool wanted = true;
    };
    // A file handed to the workers.
    struct Job
    {
        quint64 sequence = 0;
        QString path;
        QByteArray nativePath;
    };
    struct Done
    {
        bool wanted = false;
        FileMatches result;
        FileKind kind = FileKind::Text;
    };

    // Files handed out but not yet passed on, at most: a bound on the results held back while
    // an early file is still being read.
    static constexpr quint64 mostAhead = 4096;
    // The memory of the rows held back, at most, before more files are handed out: within it
    // the rows of later files mostly go into the memory of rows already passed on and dropped
    // (mostSpareBytes) rather than into fresh pages.
    static constexpr qint64 mostHeldRowBytes = qint64(8) << 20;
    // Files a worker takes at once, at most.
    static constexpr size_t mostTaken = 8;
    // Files handed over at once by the walk, at most.
    static constexpr size_t mostHandedOver = 64;
    // The memory of dropped rows kept for the rows of later files, at most: after a wait for a
    // large file the receiver passes on many files at once.
    static constexpr qint64 mostSpareBytes = qint64(16) << 20;
    // Dropped rows a worker takes to choose from for its files' rows, at most.
    static constexpr size_t mostSparesTaken = 16;

    bool cancelled() const { return m_cancel.load(std::memory_order_relaxed); }

    // The run starts with firstWorkers workers and adds one (up to a thread per core) when the
    // files waiting fill every worker's hand and the files searched so far hold this many bytes
    // for each worker there is. Threads that start before there is work for them cost their
    // start, heap and compiled pattern and wait on each other in the system (its table of open
    // files, the process's memory map): on Qt's 1,900 headers eight from the start took about a
    // tenth more processor time, and a higher bar (a megabyte a worker) saved a little more
    // processor time but lengthened the search by a sixth. Four from the start took 1-4 ms
    // (a tenth) off the elapsed time of a search of Qt's headers against two, for about 3 ms
    // more processor time.
    static constexpr qint64 bytesPerWorker = qint64(256) << 10;
    static constexpr int firstWorkers = 4;

    void startWorkers()
    {
        m_mostWorkers = int(qBound(1u, std::thread::hardware_concurrency(), 16u));
        m_workerCount = qMin(firstWorkers, m_mostWorkers);
        for (int n = 0; n < m_workerCount; ++n)
            m_workers.emplace_back([this] { work(); });
    }

    // Adds a worker when the workers are behind on enough bytes (calling thread, with the
    // lock held).
    void addWorkerIfBehind()
    {
        if (m_workerCount >= m_mostWorkers || m_jobs.size() <= size_t(m_workerCount) * mostTaken
            || m_bytesSearched < qint64(m_workerCount) * bytesPerWorker)
            return;
        try {
            m_workers.emplace_back([this] { work(); });
            ++m_workerCount;
        } catch (const std::system_error &) {
            // The workers there are go on with the files.
            m_mostWorkers = m_workerCount;
        }
    }

    void stopWorkers()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
            if (cancelled())
                m_jobs.clear();
        }
        m_jobReady.notify_all();
        for (std::thread &worker : m_workers)
            worker.join();
        m_workers.clear();
    }

    // A worker thread: takes files in turn until the run ends; a cancel skips those not begun
    // and stops the one being read between its pieces. Files are taken a few at a time and
    // their results handed back together, and the calling thread is woken only when the
    // result it waits for is among them: a file takes a few microseconds to scan, and a lock
    // and a wake for each would cost as much.
    void work()
    {
        std::vector<Job> taken;
        std::vector<std::pair<quint64, Done>> finished;
        // Rows passed on and dropped, whose memory the rows of the next files are copied into.
        std::vector<LineMatches> spares;
        FileScanner scanner(m_matcher);
        scanner.counting = m_request.countOnly;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_jobReady.wait(lock, [this] { return !m_jobs.empty() || m_closed; });
                if (m_jobs.empty())
                    return;
                // An even share of what waits, so that no worker stands idle beside a full
                // hand.
                const size_t share = qBound(
                        size_t(1), m_jobs.size() / size_t(m_workerCount), size_t(mostTaken));
                for (size_t n = 0; n < share; ++n) {
                    taken.push_back(std::move(m_jobs.front()));
                    m_jobs.pop_front();
                }
                takeSpares(spares);
            }
            qint64 bytes = 0;
            for (Job &job : taken) {
                Done done;
                done.wanted = true;
                scanner.fileSize = 0;
                if (!cancelled())
                    searchFile(job, scanner, done, spares);
                bytes += scanner.fileSize;
                finished.emplace_back(job.sequence, std::move(done));
            }
            bool awaited = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_bytesSearched += bytes;
                for (auto &result : finished) {
                    awaited = awaited || result.first == m_nextDelivery;
                    putDone(result.first, std::move(result.second));
                }
            }
            if (awaited)
                m_resultReady.notify_one();
            taken.clear();
            finished.clear();
        }
    }

    struct Slot
    {
        bool ready = false;
        Done done;
    };
    // Whether the results held back are too many to hand out more files (with the lock held).
    bool tooFarAhead() const
    {
        return m_nextJob - m_nextDelivery >= mostAhead
               || (m_heldRowBytes > mostHeldRowBytes && m_nextJob > m_nextDelivery);
    }

    Slot &slotOf(quint64 sequence) { return m_done[sequence % mostAhead]; }
    void putDone(quint64 sequence, Done &&done)
    {
        m_heldRowBytes += done.result.matches.byteSize();
        Slot &slot = slotOf(sequence);
        slot.done = std::move(done);
        slot.ready = true;
    }

    // Hands files to the workers (or, not wanted, straight to the results) and passes on the
    // results that are ready, waiting while too many are held back.
    void submit(const std::vector<Handed> &files)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (const auto &file : files) {
            while (tooFarAhead() && !cancelled()) {
                addWorkerIfBehind();
                wakeWorkers();
                deliverReady(lock);
                if (tooFarAhead())
                    waitForTheNextResult(lock);
            }
            if (cancelled())
                return;
            const quint64 sequence = m_nextJob++;
            if (file.wanted)
                m_jobs.push_back(Job{sequence, file.path, file.nativePath});
            else
                putDone(sequence, Done());
        }
        addWorkerIfBehind();
        wakeWorkers();
        deliverReady(lock);
    }

    // Wakes as many workers as there are files waiting (with the lock held). The walk hands
    // over the files of one folder at a time, often only a few: waking every worker for them
    // made most wake up to find nothing, and the wake-ups cost more than the search.
    void wakeWorkers()
    {
        const size_t waiting = m_jobs.size();
        if (waiting >= size_t(m_workerCount)) {
            m_jobReady.notify_all();
            return;
        }
        for (size_t n = 0; n < waiting; ++n)
            m_jobReady.notify_one();
    }

    // Passes on, in the order handed out, every result whose turn has come.
    void deliverReady(std::unique_lock<std::mutex> &lock)
    {
        for (;;) {
            Slot &next = slotOf(m_nextDelivery);
            if (!next.ready || cancelled())
                return;
            Done done = std::move(next.done);
            next.ready = false;
            m_heldRowBytes -= done.result.matches.byteSize();
            ++m_nextDelivery;
            lock.unlock();
            deliver(done);
            lock.lock();
            // Rows that the receiver left where they were are dropped: their memory goes back
            // to the workers for the rows of later files.
            const qint64 spareBytes = done.result.matches.byteSize();
            if (m_spareBytes + spareBytes <= mostSpareBytes && done.result.matches.isSpare()) {
                m_spareBytes += spareBytes;
                m_spareRows.push_back(std::move(done.result.matches));
            }
        }
    }

    void deliverTheRest()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        deliverReady(lock);
        while (m_nextDelivery < m_nextJob && !cancelled()) {
            // A walk that handed every file over before the first were searched (one folder
            // of large files) adds its workers here.
            addWorkerIfBehind();
            waitForTheNextResult(lock);
            deliverReady(lock);
        }
    }

    // Waits until the result whose turn has come is there; a worker wakes the calling thread
    // only for that one. The wait looks again now and then for a cancel.
    void waitForTheNextResult(std::unique_lock<std::mutex> &lock)
    {
        m_resultReady.wait_for(lock, std::chrono::milliseconds(20), [this] {
            return slotOf(m_nextDelivery).ready || cancelled();
        });
    }

    void deliver(Done &done)
    {
        if (done.wanted) {
            FileMatches &result = done.result;
            if (done.kind == FileKind::Binary)
                ++m_summary.binaryFiles;
            ++m_summary.filesSearched;
            if (result.stopped)
                ++m_summary.filesStopped;
            if (result.lineCount > 0) {
                ++m_summary.filesWithMatches;
                m_summary.matchingLines += result.lineCount;
            }
            if (result.lineCount > 0 || result.stopped)
                m_found(std::move(result));
        }
        if (!m_request.walkFolder) {
            ++m_listed;
            if (m_progress)
                m_progress(m_listed);
        }
    }

    void searchList()
    {
        QVector<QRegExp> wildcards;
        for (const QString &pattern : m_request.patterns)
            wildcards.append(QRegExp(pattern, Qt::CaseInsensitive, QRegExp::Wildcard));
        std::vector<Handed> files;
        for (const QString &path : m_request.files) {
            if (cancelled())
                return;
            const bool wanted = wildcards.isEmpty()
                                || std::any_of(wildcards.begin(),
                                               wildcards.end(),
                                               [&path](QRegExp &wildcard) {
                                                   return wildcard.exactMatch(path);
                                               });
            files.push_back(Handed{path, QByteArray(), wanted});
            if (files.size() == mostHandedOver) {
                submit(files);
                files.clear();
            }
        }
        submit(files);
    }

    void walk(const QByteArray &folder, bool named = false)
    {
        if (cancelled())
            return;
        // A bind mount may lead back to a folder on the way or to one walked already: each
        // folder is walked once, known by its device and inode.
        struct stat status;
        if (::stat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return;
        const auto identity = std::make_pair(quint64(status.st_dev), quint64(status.st_ino));
        if (!m_visited.insert(identity).second)
            return;
        if (!named && m_skipped.count(identity))
            return;
        const FolderEntries entries = listFolder(folder, m_namePatterns);
        for (const QByteArray &file : entries.files) {
            if (cancelled())
                return;
            if (m_request.skipBackups && DocumentFile::isBackupFileName(QFile::decodeName(file)))
                continue;
            m_walked.push_back(Handed{QString(), file, true});
            if (m_walked.size() == mostHandedOver) {
                submit(m_walked);
                m_walked.clear();
            }
        }
        if (!m_request.recursive)
            return;
        for (const QByteArray &subfolder : entries.folders) {
            if (cancelled())
                return;
            walk(subfolder);
        }
    }

    // Takes dropped rows for their memory (with the lock held).
    void takeSpares(std::vector<LineMatches> &spares)
    {
        while (spares.size() < mostSparesTaken && !m_spareRows.empty()) {
            m_spareBytes -= m_spareRows.back().byteSize();
            spares.push_back(std::move(m_spareRows.back()));
            m_spareRows.pop_back();
        }
    }

    // The rows of a file, compacted into the spare memory that fits them best (else into the
    // largest, grown), which then leaves the spares.
    LineMatches takeRows(LineMatches &matches, std::vector<LineMatches> &spares)
    {
        if (matches.isEmpty())
            return LineMatches();
        if (spares.empty()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            takeSpares(spares);
        }
        if (spares.empty())
            return matches.takeCompact();
        size_t best = 0;
        qint64 bestUnused = -1;
        for (size_t n = 0; n < spares.size(); ++n) {
            const qint64 unused = matches.unusedSpareBytes(spares[n]);
            if (unused >= 0 && (bestUnused < 0 || unused < bestUnused)) {
                best = n;
                bestUnused = unused;
            } else if (bestUnused < 0 && spares[n].byteSize() > spares[best].byteSize()) {
                best = n;
            }
        }
        LineMatches rows = matches.takeCompact(&spares[best]);
        if (!spares[best].isSpare()) {
            std::swap(spares[best], spares.back());
            spares.pop_back();
        }
        return rows;
    }

    // Reads and scans one file (worker thread) with the worker's own scanner, as one pattern
    // serves one thread at a time.
    void
    searchFile(const Job &job, FileScanner &scanner, Done &done, std::vector<LineMatches> &spares)
    {
        FileMatches &result = done.result;
        result.path = job.path;
        if (result.path.isNull() && !m_request.openTexts.isEmpty())
            result.path = QFile::decodeName(job.nativePath);
        const auto open = m_request.openTexts.constFind(result.path);
        if (open != m_request.openTexts.constEnd()) {
            // Made well-formed once, rather than for each match.
            FindPattern &matcher = scanner.matcher;
            matcher.clearLimitReached();
            matcher.setTrustedSubject(true);
            matcher.setAsciiSubject(false);
            scanner.lineCount = 0;
            scanOrCount(FindPattern::wellFormed(open.value()), scanner, 1, scanner.matches);
            result.matches = takeRows(scanner.matches, spares);
            result.lineCount = scanner.counting ? scanner.lineCount : result.matches.size();
            result.stopped = matcher.limitReached();
            return;
        }
        done.kind = scanNativeFile(job.nativePath.isNull() ? QFile::encodeName(job.path)
                                                           : job.nativePath,
                                   scanner,
                                   scanner.matches,
                                   &m_cancel);
        result.matches = takeRows(scanner.matches, spares);
        result.lineCount = scanner.counting ? scanner.lineCount : result.matches.size();
        result.stopped = done.kind == FileKind::Stopped;
        if (result.path.isNull() && (result.lineCount > 0 || result.stopped))
            result.path = QFile::decodeName(job.nativePath);
    }

    const Request &m_request;
    const std::atomic<bool> &m_cancel;
    const std::function<void(FileMatches &&)> &m_found;
    const std::function<void(int)> &m_progress;
    const FindPattern m_matcher;
    Summary m_summary;
    std::set<std::pair<quint64, quint64>> m_visited;
    std::set<std::pair<quint64, quint64>> m_skipped;
    std::vector<QByteArray> m_namePatterns;
    // Files the walk found and has not handed over yet: they go in batches across folders,
    // since a folder often holds only a few and each hand-over wakes workers.
    std::vector<Handed> m_walked;
    int m_listed = 0;

    std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::condition_variable m_resultReady;
    std::deque<Job> m_jobs;
    std::vector<LineMatches> m_spareRows;
    qint64 m_spareBytes = 0;
    // The results not yet passed on, each in the slot of its sequence number: at most
    // mostAhead are handed out and not passed on at once.
    std::vector<Slot> m_done = std::vector<Slot>(mostAhead);
    quint64 m_nextJob = 0;
    quint64 m_nextDelivery = 0;
    qint64 m_heldRowBytes = 0;
    bool m_closed = false;
    int m_workerCount = 1;
    int m_mostWorkers = 1;
    // The bytes of the files searched so far, added as the workers hand their results back.
    qint64 m_bytesSearched = 0;
    std::vector<std::thread> m_workers;
};

} // namespace

QString patternText(const QString &fileTypes)
{
    static const QRegularExpression described(QStringLiteral("\\(([^()]*)\\)"));
    QString text = fileTypes;
    const QRegularExpressionMatch match = described.match(fileTypes);
    if (match.hasMatch())
        text = match.captured(1);
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

QStringList patternList(const QString &patternText)
{
    const QLatin1Char separator(patternText.contains(QLatin1Char(';')) ? ';' : ' ');
    QStringList patterns;
    for (const QString &piece : patternText.split(separator)) {
        const QString pattern = piece.trimmed();
        if (pattern.isEmpty())
            continue;
        // "*.*" means every file, also those without a dot in their names.
        patterns.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    return patterns;
}

namespace {

// Finds the first match of each line of text and gives it to found(line, lineStart, contentEnd,
// match), the match's column counted from the line's start. Numbered false leaves the line
// numbers out (each is 0), where only whether a line matches is wanted. asciiBytes, when not
// null, are the bytes the text was decoded from, all ASCII, one for each character: line ends
// are then looked for in them, many bytes at a time.
template<bool numbered, typename Found>
void eachMatchingLine(const QString &text,
                      const char *asciiBytes,
                      const FindPattern &matcher,
                      int firstLine,
                      Found found)
{
    const int size = text.size();
    const QChar *data = text.unicode();
    int line = numbered ? firstLine : 0;
    int lineStart = 0;
    const auto nextFeed = [&](int from) {
        if (!asciiBytes)
            return text.indexOf(QLatin1Char('\n'), from);
        const auto *feed = static_cast<const char *>(
                std::memchr(asciiBytes + from, '\n', size_t(size - from)));
        return feed ? int(feed - asciiBytes) : -1;
    };
    if (!matcher.isLineLocal()) {
        while (lineStart < size) {
            int lineEnd = nextFeed(lineStart);
            if (lineEnd < 0)
                lineEnd = size;
            const int contentEnd = lineContentEnd(text, lineStart, lineEnd);
            const FindPattern::Match match
                    = matcher.find(text.midRef(lineStart, contentEnd - lineStart));
            if (match.isValid())
                found(line, lineStart, contentEnd, match);
            lineStart = lineEnd + 1;
            if (numbered)
                ++line;
        }
        return;
    }
    // Search the whole text, and look at a line only where it has a hit.
    while (lineStart < size) {
        const FindPattern::Match hit = matcher.find(text, lineStart);
        if (!hit.isValid())
            return;
        int lineEnd = nextFeed(hit.column);
        if (lineEnd < 0)
            lineEnd = size;
        // A hit that ends before its line's end (before a carriage return that ends the line)
        // is the line's first match: counting, the line's start is not needed then.
        const int contentEnd
                = lineEnd > hit.column && lineEnd < size && data[lineEnd - 1].unicode() == '\r'
                          ? lineEnd - 1
                          : lineEnd;
        const bool inLine = hit.column + hit.length <= contentEnd;
        if (numbered || !inLine) {
            int previousFeed = hit.column;
            if (asciiBytes) {
                const auto *feed = static_cast<const char *>(
                        ::memrchr(asciiBytes + lineStart, '\n', size_t(hit.column - lineStart)));
                previousFeed = feed ? int(feed - asciiBytes) + 1 : lineStart;
                if (numbered)
                    line += countLineFeeds(asciiBytes + lineStart, asciiBytes + previousFeed);
            } else {
                while (previousFeed > lineStart && data[previousFeed - 1].unicode() != '\n')
                    --previousFeed;
                if (numbered)
                    line += countLineFeeds(data + lineStart, data + previousFeed);
            }
            lineStart = previousFeed;
        }
        if (inLine) {
            FindPattern::Match match = hit;
            match.column -= lineStart;
            found(line, lineStart, contentEnd, match);
        } else {
            // The hit runs past the line end: the line alone decides.
            const int end = lineContentEnd(text, lineStart, lineEnd);
            const FindPattern::Match match = matcher.find(text.midRef(lineStart, end - lineStart));
            if (match.isValid())
                found(line, lineStart, end, match);
        }
        lineStart = lineEnd + 1;
        if (numbered)
            ++line;
    }
}

// scanText and countText, with the ASCII bytes a text was decoded from (eachMatchingLine).
void scanLines(const QString &text,
               const char *asciiBytes,
               const FindPattern &matcher,
               int firstLine,
               LineMatches &matches)
{
    eachMatchingLine<true>(
            text,
            asciiBytes,
            matcher,
            firstLine,
            [&](int line, int lineStart, int contentEnd, const FindPattern::Match &match) {
                if (asciiBytes)
                    matches.appendUtf8(line,
                                       match.column,
                                       match.length,
                                       asciiBytes + lineStart,
                                       contentEnd - lineStart);
                else
                    addLineMatch(matches, text, lineStart, contentEnd, line, match);
            });
}

int countLines(const QString &text, const char *asciiBytes, const FindPattern &matcher)
{
    int count = 0;
    eachMatchingLine<false>(
            text, asciiBytes, matcher, 0, [&count](int, int, int, const FindPattern::Match &) {
                ++count;
            });
    return count;
}

} // namespace

void scanText(const QString &text, const FindPattern &matcher, int firstLine, LineMatches &matches)
{
    scanLines(text, nullptr, matcher, firstLine, matches);
}

int countText(const QString &text, const FindPattern &matcher)
{
    return countLines(text, nullptr, matcher);
}

namespace {

// Lines holding the required bytes this close together on average make the whole piece
// decoded and searched instead: gathering nearly every line costs more than it saves. Further
// apart, a common expression such as "\\w+\\(" costs the expression engine more on the lines
// without its literal than the gathering costs, when counting and when making rows alike (their
// lines are numbered from the line feeds between them, many bytes at a time): measured on
// /usr/include, where '(' is on about every third line.
constexpr qint64 closestLinesApart = 32;
// Lines gathered before their spacing is judged.
constexpr int linesBeforeJudging = 16;

// The line of bytes between from and end that holds a hit: where it starts (after the line feed
// before the hit, or at from) and its line feed (null when it runs to end).
std::pair<const char *, const char *> lineAround(const char *from, const char *hit, const char *end)
{
    const auto *feedBefore = static_cast<const char *>(::memrchr(from, '\n', size_t(hit - from)));
    return {feedBefore ? feedBefore + 1 : from,
            static_cast<const char *>(std::memchr(hit, '\n', size_t(end - hit)))};
}

// The matches of a pattern whose matches are exactly where its bytes are
// (FindPattern::matchesAreRequiredBytes): each line holding them matches at the first place
// they are, and only that line is decoded, as the whole piece would be.
void scanPlainBytes(const char *data,
                    const char *end,
                    const char *hit,
                    const NeedleFinder &required,
                    int needleSize,
                    int firstLine,
                    LineMatches &matches)
{
    const char *counted = data;
    int line = firstLine;
    // Whether the piece is UTF-8, asked only once a line with other bytes than ASCII matches.
    int pieceIsUtf8 = -1;
    while (hit) {
        const auto [lineStart, feedAfter] = lineAround(counted, hit, end);
        // A carriage return belongs to the line end only before a line feed.
        const char *contentEnd = feedAfter && feedAfter > lineStart && feedAfter[-1] == '\r'
                                         ? feedAfter - 1
                                 : feedAfter ? feedAfter
                                             : end;
        line += countLineFeeds(counted, lineStart);
        const int size = int(contentEnd - lineStart);
        const int offset = int(hit - lineStart);
        if (TextFileCoding::isAscii(lineStart, size)) {
            matches.appendUtf8(line, offset, needleSize, lineStart, size);
        } else {
            if (pieceIsUtf8 < 0)
                pieceIsUtf8 = TextFileCoding::isUtf8(data, end - data) ? 1 : 0;
            // The column counts the UTF-16 code units before the match.
            if (pieceIsUtf8) {
                matches.appendUtf8(line,
                                   TextFileCoding::isAscii(lineStart, offset)
                                           ? offset
                                           : QString::fromUtf8(lineStart, offset).size(),
                                   needleSize,
                                   lineStart,
                                   size);
            } else {
                const QString text = QString::fromLatin1(lineStart, size);
                matches.append(line, offset, needleSize, text.unicode(), text.size());
            }
        }
        if (!feedAfter)
            return;
        counted = feedAfter + 1;
        ++line;
        hit = required.find(counted, end);
    }
}

// The number of lines holding the bytes of a pattern whose matches are exactly where its bytes
// are, the first of them at hit: once a line holds them, the search goes on after its line feed.
int countPlainBytes(const char *hit, const char *end, const NeedleFinder &required)
{
    int count = 0;
    while (hit) {
        ++count;
        const auto *feed = static_cast<const char *>(std::memchr(hit, '\n', size_t(end - hit)));
        hit = feed ? required.find(feed + 1, end) : nullptr;
    }
    return count;
}

// Searches only the lines of a piece that hold the bytes every match contains, the first of
// them at hit: they are gathered, with their line feeds, into one text decoded as the whole
// piece would be (a line feed never falls inside a UTF-8 sequence, so a line of a piece that
// is UTF-8 is UTF-8 too) and searched in one go, which finds the same first match on each line
// as the whole piece does. Most lines of a file never hold the bytes, and they are then neither
// decoded nor searched. Where nearly every line holds them (a byte as common as '(' in real
// code) the whole piece is searched. Stops where a match gives up at the work limit
// (matcher.limitReached()).
void scanLinesHolding(const char *data,
                      const char *end,
                      const char *hit,
                      FileScanner &scanner,
                      int firstLine,
                      LineMatches &matches)
{
    const NeedleFinder &required = scanner.required;
    const FindPattern &matcher = scanner.matcher;
    if (matcher.matchesAreRequiredBytes()) {
        if (scanner.counting)
            scanner.lineCount += countPlainBytes(hit, end, required);
        else
            scanPlainBytes(
                    data, end, hit, required, matcher.requiredBytes().size(), firstLine, matches);
        return;
    }
    const char *from = data;
    const char *counted = data;
    int line = firstLine;
    // Kept from piece to piece, so that gathering allocates nothing (each thread's allocations
    // take a lock that other threads' frees take too).
    QByteArray &held = scanner.held;
    std::vector<int> &heldLines = scanner.heldLines;
    FileScanner::empty(held);
    heldLines.clear();
    while (hit) {
        const auto [lineStart, feedAfter] = lineAround(from, hit, end);
        const char *lineEnd = feedAfter ? feedAfter + 1 : end;
        if (!scanner.counting) {
            line += countLineFeeds(counted, lineStart);
            counted = lineStart;
        }
        held.append(lineStart, int(lineEnd - lineStart));
        heldLines.push_back(line);
        from = lineEnd;
        // Lines closer than closestLinesApart on average make the whole piece searched, and so
        // do lines that hold more than three quarters of the bytes so far, however far apart:
        // long lines that nearly all hold the literal ("_" in identifiers) leave the expression
        // engine little to skip, and gathering them copies nearly the whole piece.
        if (heldLines.size() >= size_t(linesBeforeJudging)
            && (qint64(lineEnd - data) < qint64(heldLines.size()) * closestLinesApart
                || qint64(held.size()) * 4 > qint64(lineEnd - data) * 3)) {
            const QString &text
                    = decodeLines(data, int(end - data), data, int(end - data), scanner);
            scanOrCount(text, scanner, firstLine, matches, scanner.decodedAscii ? data : nullptr);
            return;
        }
        hit = from < end ? required.find(from, end) : nullptr;
    }
    if (held.isEmpty())
        return;
    const QString &text
            = decodeLines(held.constData(), held.size(), data, int(end - data), scanner);
    const int before = matches.size();
    scanOrCount(text, scanner, 0, matches, scanner.decodedAscii ? held.constData() : nullptr);
    if (scanner.counting)
        return;
    for (int n = before; n < matches.size(); ++n)
        matches[n].line = heldLines[size_t(matches[n].line)];
}

} // namespace

FileKind scanFile(const QString &path,
                  const FindPattern &matcher,
                  LineMatches &matches,
                  const std::atomic<bool> *cancel)
{
    FileScanner scanner(matcher);
    return scanNativeFile(QFile::encodeName(path), scanner, matches, cancel);
}

FileKind countFile(const QString &path,
                   const FindPattern &matcher,
                   int &lineCount,
                   const std::atomic<bool> *cancel)
{
    FileScanner scanner(matcher);
    scanner.counting = true;
    const FileKind kind = scanNativeFile(QFile::encodeName(path), scanner, scanner.matches, cancel);
    lineCount = scanner.lineCount;
    return kind;
}

namespace {

void scanOrCount(const QString &text,
                 FileScanner &scanner,
                 int firstLine,
                 LineMatches &matches,
                 const char *asciiBytes)
{
    if (scanner.counting)
        scanner.lineCount += countLines(text, asciiBytes, scanner.matcher);
    else
        scanLines(text, asciiBytes, scanner.matcher, firstLine, matches);
}

FileKind scanNativeFile(const QByteArray &path,
                        FileScanner &scanner,
                        LineMatches &matches,
                        const std::atomic<bool> *cancel)
{
    // Texts decoded from UTF-8 or Latin-1 are valid UTF-16, and so is a UTF-16 text made
    // well-formed.
    FindPattern &matcher = scanner.matcher;
    matcher.clearLimitReached();
    matcher.setTrustedSubject(true);
    matcher.setAsciiSubject(false);
    scanner.lineCount = 0;
    const Descriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (file.fd() < 0)
        return FileKind::Unreadable;
    // Pipes and devices could block the read or never end.
    struct stat status;
    if (::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode))
        return FileKind::Unreadable;
    // The size says how much is left to read; files whose size is not known (those made as
    // they are read) are read in whole pieces. A piece fills the buffer's room after the part
    // line carried over, so that the buffer keeps its size.
    qint64 left = status.st_size;
    scanner.fileSize = status.st_size;
    QByteArray &bytes = scanner.bytes;
    bool readFailed = false;
    // Whether more of the file came; at least so many bytes are asked for.
    const auto readNextPiece = [&](qint64 atLeast = 0) {
        const qint64 room = pieceSize - bytes.size();
        qint64 size = qMax(room >= pieceSize / 4 ? room : pieceSize, atLeast);
        if (left > 0)
            size = qMin(size, left);
        const int before = bytes.size();
        readFailed = !readPiece(file.fd(), bytes, size);
        left -= bytes.size() - before;
        return bytes.size() > before;
    };
    FileScanner::empty(bytes);
    readNextPiece();
    if (readFailed)
        return FileKind::Unreadable;
    const int mark = TextFileCoding::byteOrderMarkKind(bytes);
    if (mark == TextFileCoding::Utf16BigEndianMark
        || mark == TextFileCoding::Utf16LittleEndianMark) {
        if (status.st_size > largestUtf16File)
            return FileKind::Binary;
        for (;;) {
            const int before = bytes.size();
            if (!readPiece(file.fd(), bytes, qMax<qint64>(pieceSize, bytes.size()))
                || bytes.size() == before || bytes.size() > largestUtf16File)
                break;
        }
        const char *codecName
                = mark == TextFileCoding::Utf16BigEndianMark ? "UTF-16BE" : "UTF-16LE";
        const QString text = FindPattern::wellFormed(QTextCodec::codecForName(codecName)->toUnicode(
                bytes.constData() + 2, bytes.size() - 2));
        scanOrCount(text, scanner, 1, matches);
        return matcher.limitReached() ? FileKind::Stopped : FileKind::Text;
    }
    if (std::memchr(bytes.constData(), 0, size_t(qMin<qint64>(bytes.size(), binaryProbeSize))))
        return FileKind::Binary;

    const bool hasRequired = !matcher.requiredBytes().isEmpty();
    const NeedleFinder &required = scanner.required;
    int offset = mark == TextFileCoding::Utf8Mark ? 3 : 0;
    int line = 1;
    bool atEnd = left <= 0;
    for (;;) {
        // The piece searched ends after its last line feed; the part line after it is carried
        // into the next piece.
        int cut = bytes.size();
        if (!atEnd) {
            const int lastFeed = bytes.lastIndexOf('\n');
            if (lastFeed < offset && bytes.size() - offset < longestWholeLine) {
                // No line end yet: read on, so that a match across the piece end is found and
                // columns count from the line's start. What is read doubles the buffer, so that
                // looking for the line end again costs no more than reading.
                atEnd = !readNextPiece(bytes.size()) || left <= 0;
                if (cancel && cancel->load(std::memory_order_relaxed))
                    break;
                continue;
            }
            if (lastFeed >= offset)
                cut = lastFeed + 1;
        }
        const char *piece = bytes.constData() + offset;
        const char *pieceEnd = bytes.constData() + cut;
        if (hasRequired) {
            if (const char *hit = required.find(piece, pieceEnd))
                scanLinesHolding(piece, pieceEnd, hit, scanner, line, matches);
        } else {
            const int size = int(pieceEnd - piece);
            const QString &text = decodeLines(piece, size, piece, size, scanner);
            scanOrCount(text, scanner, line, matches, scanner.decodedAscii ? piece : nullptr);
        }
        if (matcher.limitReached())
            return FileKind::Stopped;
        if (atEnd || (cancel && cancel->load(std::memory_order_relaxed)))
            break;
        if (!scanner.counting)
            line += countLineFeeds(piece, pieceEnd);
        // The part line moves to the buffer's start, and the next piece follows it.
        const int rest = bytes.size() - cut;
        std::memmove(bytes.data(), bytes.constData() + cut, size_t(rest));
        bytes.resize(rest);
        offset = 0;
        if (!readNextPiece()) {
            if (rest == 0)
                break;
            atEnd = true;
        } else {
            atEnd = left <= 0;
        }
    }
    return FileKind::Text;
}

} // namespace

Summary run(const Request &request,
            const std::atomic<bool> &cancel,
            const std::function<void(FileMatches &&)> &found,
            const std::function<void(int)> &progress)
{
    return Run(request, cancel, found, progress).run();
}

} // namespace FindInFiles
