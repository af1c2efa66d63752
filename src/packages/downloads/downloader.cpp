/*
 * Runs HTTP transfers on a worker thread and reports them on the downloader's own thread. start()
 * fills the shared fields and starts the thread, whose run() calls transfer() and then close().
 * During transfer() libcurl's callbacks gather body bytes in a CurlTransferState; post() sends
 * them across as events, and customEvent() turns those into signals. The thread's finished signal
 * arrives after the posted pieces and brings the completion report. Both threads use aborted,
 * total and errorText. The rest builds the user agent and keeps the optional network log.
 */
#include "packages/downloads/downloader.h"

#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "foundation/systeminfo.h"
#include "foundation/trace.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "packages/downloads/curldownloader.h"
#include "packages/downloads/downloaddataevent.h"
#include "packages/downloads/libcurl.h"
#include "packages/downloads/threadeddownloader.h"
#include "packages/downloads/threadeddownloaderthread.h"
#include "packages/packagesmainwindow.h"
#include "properties/environmentsettings.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <chrono>

namespace {

// errorText holds only a pointer, so an error text must outlive the transfer that set it; literals
// do.
const char *const cannotOpen = "InternetOpen failed";
const char *const cannotConnect = "InternetConnect failed";
const char *const cannotSend = "HttpSendRequest failed";
const char *const badStatus = "HttpQueryInfo (status) failed";
const char *const beyondLength = "offset beyond file length";
const char *const cannotRead = "InternetReadFile failed";

// One value for all transfers, read at each stall test, so a change also affects a running
// transfer.
std::atomic<int> stallSeconds{60};

QString internetOption(const char *name)
{
    return environmentSettings ? environmentSettings->userSetting(
                   QStringLiteral("Internet Options/") + QLatin1String(name))
                               : QString();
}

bool internetFlag(const char *name, bool fallback)
{
    const QString text = internetOption(name).trimmed().toLower();
    // Only an empty setting takes the fallback; other text, such as "on", counts as false even
    // where the fallback is true.
    if (text.isEmpty())
        return fallback;
    return text == QLatin1String("yes") || text == QLatin1String("true")
           || text == QLatin1String("1");
}

// Opens libcurl and initialises it once; false when it cannot be loaded.
bool initialiseCurlOnce()
{
    // The static's initialiser runs once even if two workers get here together.
    static const bool initialised = Libcurl::instance().isLoaded()
                                    && libcurl().curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
    return Libcurl::instance().isLoaded();
}

} // namespace

Downloader::Downloader(QObject *parent)
    : QObject(parent)
{}

ThreadedDownloaderThread::ThreadedDownloaderThread(ThreadedDownloader *owner)
    : QThread(owner)
    , m_owner(owner)
{}

void ThreadedDownloaderThread::run()
{
    // Both calls run on the worker, so the handle is made, used and freed on one thread, after a
    // failure too.
    m_owner->transfer();
    m_owner->close();
}

ThreadedDownloader::ThreadedDownloader(QObject *parent)
    : Downloader(parent)
    , m_thread(this)
{
    // The signal is emitted on the worker and so is queued to this object's thread, behind the
    // pieces already posted; completion is therefore reported after the data.
    connect(&m_thread, &QThread::finished, this, &ThreadedDownloader::threadFinished);
}

ThreadedDownloader::~ThreadedDownloader()
{
    aborted = true;
    m_thread.wait();
}

void ThreadedDownloader::start(const QUrl &address, int offset)
{
    if (m_thread.isRunning()) {
        // One run per start: a start during a run is a caller's fault.
        return;
    }
    url = address;
    // Counting starts at the resume offset: from 1000, a first piece of 500 bytes is reported as
    // 1500.
    done = std::max(offset, 0);
    total = -1;
    aborted = false;
    userAgent = downloadUserAgent();
    proxyHost = internetOption("HTTP Proxy Host").trimmed();
    proxyPort = internetOption("HTTP Proxy Port").toInt();
    errorText = nullptr;
    // What the worker reads must be set before this call, as nothing locks these fields
    // afterwards.
    m_thread.start(QThread::InheritPriority);
}

void ThreadedDownloader::abort()
{
    // Only sets the flag; the worker notices it at its next libcurl callback, so the transfer may
    // still run when this returns.
    aborted = true;
}

QString ThreadedDownloader::errorString() const
{
    // One read into a local, so that the test and the conversion see the same pointer.
    const char *text = errorText;
    return text ? QString::fromLatin1(text) : QString();
}

bool ThreadedDownloader::isFinished() const
{
    // Also true before the first start, when the thread is not running yet.
    return m_thread.isFinished() || !m_thread.isRunning();
}

void ThreadedDownloader::post(const QByteArray &bytes)
{
    // The event queue takes ownership of the event, and posting is allowed from any thread.
    QCoreApplication::postEvent(this, new DownloadDataEvent(bytes));
}

void ThreadedDownloader::customEvent(QEvent *event)
{
    // Pieces still queued when abort() was called are dropped here, and done does not count them.
    if (int(event->type()) != DownloadDataEvent::Type || aborted)
        return;
    const QByteArray &bytes = static_cast<DownloadDataEvent *>(event)->bytes;
    emit dataReceived(bytes);
    done += bytes.size();
    // The signal carries an int: a length of 3000000000 is reported as INT_MAX, while -1 for
    // unknown passes unchanged.
    const qint64 length = total;
    emit downloadProgress(done, length > INT_MAX ? INT_MAX : int(length));
}

void ThreadedDownloader::threadFinished()
{
    // An abort after the worker's last read but before this report still drops the pieces
    // not yet handed on, so the run must not count as complete.
    if (aborted && !errorText.load())
        errorText = cannotRead;
    emit downloadComplete(errorText.load() != nullptr);
}

// What the libcurl callbacks of one transfer share; worker thread only.
struct CurlTransferState
{
    CurlDownloader *owner = nullptr;
    CURL *handle = nullptr;
    qint64 offset = 0;
    qint64 skip = 0;       // bytes of a full body before the offset, dropped
    qint64 remaining = -1; // body bytes still expected, -1 while unknown
    qint64 received = 0;   // body bytes kept
    bool checked = false;  // status and length looked at
    const char *failure = nullptr;
    QByteArray piece;
    // When the last byte came (or the transfer began), and the progress count then.
    std::chrono::steady_clock::time_point lastByte = std::chrono::steady_clock::now();
    // No real count is -1, so the first progress call always restarts the clock.
    curl_off_t lastCount = -1;

    void sawBytes() { lastByte = std::chrono::steady_clock::now(); }

    // The stall time-out is the time without a byte, however slowly they come.
    bool stalled(curl_off_t count)
    {
        // With 60 seconds set, a count stuck at 4096 is no stall after 59 seconds and is one after
        // 60.
        if (count != lastCount) {
            lastCount = count;
            sawBytes();
            return false;
        }
        return std::chrono::steady_clock::now() - lastByte
               >= std::chrono::seconds(stallSeconds.load());
    }

    void flush()
    {
        if (!piece.isEmpty()) {
            owner->post(piece);
            piece.clear();
        }
    }

    // Looks at the status and length once the first body byte (or the end) has come.
    bool check()
    {
        // Called for each chunk and once more at the end; the first verdict stands for the whole
        // transfer.
        if (checked)
            return failure == nullptr;
        checked = true;
        long status = 0;
        libcurl().curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t length = -1;
        libcurl().curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // 416 says that the requested range starts at or past the end. Without an offset no range
        // was sent, so it then counts as a bad status.
        if (status == 416 && offset > 0) {
            failure = beyondLength;
            return false;
        }
        if (status != 200 && status != 206) {
            failure = badStatus;
            return false;
        }
        if (status == 206) {
            // The range must start where the caller's data ends.
            curl_off_t first = -1;
            if (!rangeStart(first) || first != offset) {
                failure = badStatus;
                return false;
            }
            // The length of a partial answer covers only the range: offset 1000 and length 500
            // give a total of 1500 with 500 remaining.
            owner->total = length >= 0 ? offset + length : -1;
            remaining = length;
            return true;
        }
        // A full body: the server ignored the range, or there was none to ask for.
        owner->total = length;
        if (offset > 0) {
            // An offset equal to the length also fails, as no byte would be left to deliver.
            if (length >= 0 && offset >= length) {
                failure = beyondLength;
                return false;
            }
            skip = offset;
        }
        // The skipped bytes are not counted as remaining: offset 1000 in a full body of 1500
        // leaves 500.
        remaining = length >= 0 ? length - offset : -1;
        return true;
    }

    // Hands on what was read, and says whether the caller still wants the transfer.
    bool keepGoing()
    {
        // Posting at each progress call passes small pieces on without waiting for the 32768 bytes
        // that take() collects.
        flush();
        return !owner->aborted;
    }

    bool rangeStart(curl_off_t &first) const
    {
        curl_header *header = nullptr;
        // The request index -1 means the last one, so after redirects the final answer's header is
        // read.
        if (libcurl().curl_easy_header(handle, "Content-Range", 0, CURLH_HEADER, -1, &header)
            != CURLHE_OK)
            return false;
        const QByteArray value = QByteArray(header->value).trimmed();
        if (!value.startsWith("bytes "))
            return false;
        const int dash = value.indexOf('-');
        bool ok = false;
        first = value.mid(6, dash - 6).trimmed().toLongLong(&ok);
        return ok && dash > 6;
    }

    // Returning less than size makes libcurl end the transfer, so 0 is the way to stop and size
    // means carry on, even if the bytes were dropped.
    size_t take(const char *data, size_t size)
    {
        sawBytes();
        if (owner->aborted || !check())
            return 0;
        qint64 count = qint64(size);
        // With 1000 to skip and chunks of 700, the first is dropped whole; the second loses 300
        // and keeps 400.
        if (skip > 0) {
            const qint64 dropped = std::min(skip, count);
            skip -= dropped;
            data += dropped;
            count -= dropped;
        }
        if (count == 0)
            return size;
        if (remaining >= 0) {
            // A body longer than announced fails before the excess chunk is added to the piece.
            if (count > remaining) {
                failure = cannotRead;
                return 0;
            }
            remaining -= count;
        }
        received += count;
        // Applies only while the length is unknown, and is tested before the append, so the chunk
        // that passes the limit is not handed on.
        if (received > CurlDownloader::MaxUnannouncedLength && remaining < 0) {
            failure = cannotRead;
            return 0;
        }
        piece.append(data, int(count));
        if (piece.size() >= 32768)
            flush();
        return size;
    }
};

namespace {

// The unnamed size argument is always 1 in libcurl, so count alone is the number of bytes.
size_t writeBody(char *data, size_t, size_t count, void *state)
{
    return static_cast<CurlTransferState *>(state)->take(data, count);
}

// libcurl also calls this while no data arrives, which lets an abort or a stall end a silent
// transfer; a non-zero result stops it.
int watchAbort(void *data, curl_off_t, curl_off_t now, curl_off_t, curl_off_t)
{
    auto *state = static_cast<CurlTransferState *>(data);
    if (state->stalled(now)) {
        state->failure = cannotRead;
        return 1;
    }
    return state->keepGoing() ? 0 : 1;
}

} // namespace

CurlDownloader::CurlDownloader(QObject *parent)
    : ThreadedDownloader(parent)
{}

CurlDownloader::~CurlDownloader()
{
    // The worker must be gone while this object's transfer and close can still run.
    abort();
    waitForWorker();
}

void CurlDownloader::setStallTimeout(int seconds)
{
    // At least 1, because with 0 a second progress call with an unchanged count would already be a
    // stall.
    stallSeconds = std::max(seconds, 1);
}

int CurlDownloader::stallTimeout()
{
    return stallSeconds;
}

// run() ignores the result; the other thread learns of a failure through errorText alone.
bool CurlDownloader::transfer()
{
    if (!initialiseCurlOnce()) {
        // The text lives as long as the program, as the other error texts do.
        static const QByteArray problem = Libcurl::instance().problem().toUtf8();
        errorText = problem.constData();
        return false;
    }
    CURL *handle = libcurl().curl_easy_init();
    // Kept in the member so that close() frees it whichever way this method returns.
    m_handle = handle;
    if (!handle) {
        errorText = cannotOpen;
        return false;
    }
    CurlTransferState state;
    state.owner = this;
    state.handle = handle;
    // Must be read before the first piece is posted, since customEvent() then moves done on in the
    // other thread.
    state.offset = done;

    const QByteArray address = url.toEncoded();
    const QByteArray agent = userAgent.toUtf8();
    libcurl().curl_easy_setopt(handle, CURLOPT_URL, address.constData());
    // The limit is set for redirect targets as well, so a redirect to another scheme fails.
    libcurl().curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    libcurl().curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    libcurl().curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    libcurl().curl_easy_setopt(handle, CURLOPT_MAXREDIRS, long(MaxRedirects));
    libcurl().curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    libcurl().curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    libcurl().curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    // No low-speed limit: a slow trickle is no stall; the progress callback watches for time
    // without a byte instead.
    libcurl().curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    libcurl().curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.constData());
    libcurl().curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeBody);
    libcurl().curl_easy_setopt(handle, CURLOPT_WRITEDATA, &state);
    libcurl().curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, watchAbort);
    libcurl().curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &state);
    // Progress calls are off by default; without this line watchAbort() would not run.
    libcurl().curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    QByteArray proxy;
    if (!proxyHost.isEmpty()) {
        proxy = QStringLiteral("http://%1:%2").arg(proxyHost).arg(proxyPort).toUtf8();
        libcurl().curl_easy_setopt(handle, CURLOPT_PROXY, proxy.constData());
    } else {
        libcurl().curl_easy_setopt(handle, CURLOPT_PROXY, "");
    }
    QByteArray range;
    if (state.offset > 0) {
        // An open range: "1000-" asks for everything from byte 1000 to the end.
        range = QByteArray::number(state.offset) + '-';
        libcurl().curl_easy_setopt(handle, CURLOPT_RANGE, range.constData());
    }
    curl_slist *headers = nullptr;
    if (!cacheAllowed)
        headers = libcurl().curl_slist_append(headers,
                                              "Cache-Control: no-cache, no-store, must-revalidate");
    libcurl().curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);

    const CURLcode code = libcurl().curl_easy_perform(handle);
    // libcurl does not copy the list, so it has to live until the transfer is over.
    libcurl().curl_slist_free_all(headers);
    // An answer without a body never reaches take(), so its status is first looked at here.
    if (code == CURLE_OK)
        state.check();
    // A body that ended early is a failure; an unknown length, -1, passes.
    if (!state.failure && code == CURLE_OK && state.remaining > 0)
        state.failure = cannotRead;
    // The callbacks' own reason comes first, because libcurl reports such a stop only as a general
    // write or callback error.
    const char *failure = state.failure;
    if (!failure && code != CURLE_OK) {
        switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            failure = cannotConnect;
            break;
        case CURLE_SEND_ERROR:
        case CURLE_TOO_MANY_REDIRECTS:
            failure = cannotSend;
            break;
        // Takes in connection time-outs too, which libcurl reports with its general time-out code.
        default:
            failure = cannotRead;
            break;
        }
    }
    if (aborted && !failure)
        failure = cannotRead;
    // Up to 32767 bytes may still be waiting here. After other libcurl errors they are discarded,
    // and done does not include them.
    if (!failure || code == CURLE_ABORTED_BY_CALLBACK || state.failure)
        state.flush();
    errorText = failure;
    return failure == nullptr;
}

void CurlDownloader::close()
{
    // The handle is null when libcurl could not be loaded or gave none; clearing it makes a second
    // call harmless.
    if (m_handle) {
        libcurl().curl_easy_cleanup(static_cast<CURL *>(m_handle));
        m_handle = nullptr;
    }
}

Downloader *createDownloader(QObject *parent)
{
    auto *downloader = new CurlDownloader(parent);
    // Fixed at creation, whereas the proxy settings are read again at each start.
    downloader->cacheAllowed = internetFlag("Allow HTTP Caching", true);
    return downloader;
}

QString downloadUserAgent()
{
    // One arg() call fills all five places, so a value that itself contains "%2" is not
    // substituted again. Spaces in the version become underscores because a space would end the
    // product token.
    static const QString product
            = QStringLiteral("%1-%2/%3.%4.%5")
                      .arg(QLatin1String(productShortName()),
                           QLatin1String(targetArchitectureName()),
                           QString::fromLatin1(productVersion())
                                   .replace(QLatin1Char(' '), QLatin1Char('_')),
                           QLatin1String(productBuildStamp()),
                           QLatin1String(productBuildNumber()));
    static const QString system = windowsVersionText() + QLatin1Char(';')
                                  + processorArchitectureText() + QStringLiteral(";x64");
    return product + QStringLiteral(" (") + system + QStringLiteral(";)");
}

const char networkLogTitle[] = "&Network Log";

namespace {

// The network log's pane, made on first use while the output window exists and then kept;
// the main window, its parent, may take it away with it.
QPointer<BuildLog> &networkLogPane()
{
    static QPointer<BuildLog> pane;
    return pane;
}

} // namespace

BuildLog *networkLog()
{
    QPointer<BuildLog> &pane = networkLogPane();
    // Also null once the main window has deleted the pane, so the next call makes a new one.
    if (!pane) {
        PackagesMainWindow &mainWindow = Service<PackagesMainWindow>::get();
        // Nothing is remembered in this case, so a later call tries again.
        if (!mainWindow.hasOutputWindow())
            return nullptr;
        pane = new BuildLog(mainWindow.window(), "NetworkLog");
        mainWindow.addOutputPane(QLatin1String(networkLogTitle), pane);
    }
    return pane;
}

void logNetworkMessage(const QString &text)
{
    if (!QCoreApplication::instance() || !environmentSettings)
        return;
    if (!internetFlag("Network Logging", false))
        return;
    // The text goes in as an argument, so percent signs in it are not read as formats. The trace
    // is written even when there is no pane.
    traceMessage("network", 0, "%s", text.toUtf8().constData());
    if (BuildLog *log = networkLog())
        log->addMessage(text, BuildLogItem::CompletedAtOnce | BuildLogItem::Compact);
}
