/*
 * Reads binary help index files into the contents tree and the word index of the help window, and
 * opens help by keyword. A load empties the window, reads the index beside each file in helpFiles,
 * then adds the package entries. An index is read front to back as text pairs, a tree of entries,
 * and words with their pages; every count or length is checked against the bytes left before it is
 * used. A failed read keeps what was loaded up to then. The remaining code resolves links, picks
 * entry icons and records documented package files in the register.
 */
#include "packages/help/helpsystem.h"

#include "compat/q3listview.h"
#include "foundation/directories.h"
#include "foundation/service.h"
#include "output/historymanager.h"
#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpindex.h"
#include "packages/help/helpindexpage.h"
#include "packages/help/helpindexwordlist.h"
#include "packages/help/helpprogressdialog.h"
#include "packages/packagesmainwindow.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QtEndian>

HelpSystem *helpSystem = nullptr;

namespace {

// Deeper contents trees than this are taken for damage: no help file nests so far.
constexpr int deepestEntry = 64;

// A text of the stream (a byte length, 0xFFFFFFFF for a null text, then big-endian UTF-16
// code units) whose length the bytes left can hold, or false.
bool readText(QDataStream &stream, QString &text)
{
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (length == 0xFFFFFFFFu) {
        text = QString();
        return true;
    }
    QIODevice *device = stream.device();
    // Two bytes make one code unit, so an odd length is damage. The check against the bytes left
    // comes before the resize, so a damaged length cannot ask for gigabytes of memory.
    if (length % 2 != 0 || qint64(length) > device->bytesAvailable())
        return false;
    // UTF-16 in big-endian order, read straight into the text.
    text.resize(int(length / 2));
    auto *units = reinterpret_cast<ushort *>(text.data());
    if (device->read(reinterpret_cast<char *>(units), qint64(length)) != qint64(length))
        return false;
    qFromBigEndian<ushort>(units, text.size(), units);
    return true;
}

// A count the bytes left can hold at least minimumBytes each of, or false.
bool readCount(QDataStream &stream, int minimumBytes, qint32 &count)
{
    stream >> count;
    // The product is taken in 64 bits, so a large count cannot overflow it. For example, 1000
    // records of 8 bytes are refused when 7999 bytes are left.
    return stream.status() == QDataStream::Ok && count >= 0
           && qint64(count) * minimumBytes <= stream.device()->bytesAvailable();
}

} // namespace

// A relative link is taken from the html folder of the installation: with the installation in
// /opt/env, guide/a.htm gives /opt/env/html/guide/a.htm. An empty link and one with a scheme other
// than file come back unchanged.
QString absoluteHelpPath(const QString &link)
{
    const QUrl url(link);
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("file") && !(scheme.isEmpty() && !link.isEmpty()))
        return link;
    // A link without a scheme keeps its #anchor here, whereas toLocalFile drops the fragment of a
    // file address.
    QString path = scheme.isEmpty() ? link : url.toLocalFile();
    if (!path.isEmpty() && QDir::isRelativePath(path))
        path = installDirectory() + QStringLiteral("/html/") + path;
    return QDir::cleanPath(path);
}

// Passing the last child as the predecessor appends the entry, so the tree keeps the order in
// which entries are made. Top-level entries are open headings that cannot be selected.
ContentsListViewItem::ContentsListViewItem(Q3ListView *list,
                                           const QString &title,
                                           const QString &link,
                                           const QString &third)
    : AmbrelListViewItem(list, list ? list->lastChild() : nullptr)
    , external(isExternalLink(link))
{
    setText(0, title);
    setText(1, link);
    setText(2, third);
    setRenderStyle(Title);
    setSelectable(false);
    setOpen(true);
}

ContentsListViewItem::ContentsListViewItem(Q3ListViewItem *parent,
                                           const QString &title,
                                           const QString &link,
                                           const QString &third)
    : AmbrelListViewItem(parent, parent ? parent->lastChild() : nullptr)
    , external(isExternalLink(link))
{
    setText(0, title);
    setText(1, link);
    setText(2, third);
    setRenderStyle(ColumnZeroSelects);
}

ContentsListViewItem::ContentsListViewItem(Q3ListViewItem *parent,
                                           const Bookmark &record,
                                           const QString &third)
    : AmbrelListViewItem(parent, parent ? parent->lastChild() : nullptr)
    , external(isExternalLink(record.location))
    , bookmark(record)
    , fromPackage(true)
{
    setText(0, record.title);
    setText(1, record.location);
    setText(2, third);
    setRenderStyle(ColumnZeroSelects);
}

bool ContentsListViewItem::isExternalLink(const QString &link)
{
    return link.startsWith(QLatin1String("external-file:")) || link.endsWith(QLatin1String(".pdf"));
}

// One package entry anywhere up the chain is enough to answer false; items of other classes on the
// way are passed over.
bool ContentsListViewItem::isOwnHelp() const
{
    for (const Q3ListViewItem *item = this; item; item = item->parent()) {
        const auto *entry = dynamic_cast<const ContentsListViewItem *>(item);
        if (entry && entry->fromPackage)
            return false;
    }
    return true;
}

QString ContentsListViewItem::linkAddress(bool absolute)
{
    if (!absolute)
        return text(1);
    // The resolved address is kept after the first call, so code that changes column 1 must clear
    // resolvedLink, as readEntry does.
    if (resolvedLink.isEmpty())
        resolvedLink = absoluteHelpPath(text(1));
    return resolvedLink;
}

// Climbs from an anchor within a page to the nearest ancestor whose address has no #. When no
// parent entry is left, the last one reached is returned although it has a #; null gives null.
ContentsListViewItem *ContentsListViewItem::pageItem(ContentsListViewItem *item)
{
    while (item && item->linkAddress(true).contains(QLatin1Char('#'))) {
        auto *parent = dynamic_cast<ContentsListViewItem *>(item->parent());
        if (!parent)
            break;
        item = parent;
    }
    return item;
}

const QPixmap *ContentsListViewItem::pixmap(int column) const
{
    if (column != 0 || !parent())
        return nullptr;
    if (firstChild())
        return isOpen() ? bookOpenPixmap() : bookClosedPixmap();
    const QUrl url(text(1));
    const QString scheme = url.scheme();
    const QString path = url.path();
    if (scheme == QLatin1String("dynamic"))
        return packageLinkPixmap();
    if (path.endsWith(QLatin1String(".htm")) || path.endsWith(QLatin1String(".html")))
        return external ? webPagePixmap() : helpPagePixmap();
    if (path.endsWith(QLatin1String(".pdf")))
        return pdfPixmap();
    if (scheme.isEmpty() || scheme == QLatin1String("file"))
        return documentTypePixmap(path);
    return blankDocumentPixmap();
}

QString ContentsListViewItem::badgeText(int column, int index) const
{
    if (column || index || !showInstalledCount)
        return QString();
    return QStringLiteral("%1 installed").arg(childCount());
}

void HelpIndex::add(const QString &word, const QList<HelpIndexPage> &pages)
{
    // The reference is the slot in the hash, created empty for a new word, so assigning to it
    // stores the list. The key is lower-case, while list->word keeps the spelling first added.
    std::shared_ptr<HelpIndexWordList> &list = m_words[word.toLower()];
    if (!list) {
        list = std::make_shared<HelpIndexWordList>();
        list->word = word;
    }
    list->pages += pages;
}

// The index keeps ownership. The list lives behind a shared pointer, so a later add does not move
// it, but the result must not be used after clear.
HelpIndexWordList *HelpIndex::find(const QString &lowerCaseWord)
{
    const auto it = m_words.constFind(lowerCaseWord);
    return it == m_words.constEnd() ? nullptr : it.value().get();
}

void HelpIndex::forgetEntries()
{
    for (const auto &list : qAsConst(m_words)) {
        for (HelpIndexPage &page : list->pages)
            page.entry = nullptr;
    }
}

HelpProgressDialog::HelpProgressDialog(QWidget *parent)
    : QDialog(parent)
    , m_bar(new QProgressBar(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
}

void HelpProgressDialog::setTotalSteps(int steps)
{
    // With a range of 0 to 0, QProgressBar shows a busy indicator instead of progress; the lower
    // bound of 2 rules that out.
    m_bar->setMaximum(qMax(2, steps));
}

void HelpProgressDialog::setProgress(int steps)
{
    m_bar->setValue(steps);
    // Runs pending events, so other slots can run before this call returns; callers must cope with
    // that.
    QCoreApplication::processEvents();
}

HelpSystem::HelpSystem(QObject *parent)
    : QObject(parent)
{
    helpSystem = this;
}

HelpSystem::~HelpSystem()
{
    if (helpSystem == this)
        helpSystem = nullptr;
}

// Everything from the first dot of the file name on is replaced: /docs/guide.v2.htm gives
// /docs/guide.bin.
QString HelpSystem::indexFileName(const QString &helpFile)
{
    const QFileInfo info(helpFile);
    return info.path() + QLatin1Char('/') + info.fileName().section(QLatin1Char('.'), 0, 0)
           + QStringLiteral(".bin");
}

QStringList HelpSystem::findHelpFiles(const QString &folder)
{
    QStringList files;
    const QStringList names = QDir(folder).entryList(
            {QStringLiteral("*.htm"), QStringLiteral("*.html"), QStringLiteral("*.pdf")},
            QDir::Files,
            QDir::Name);
    for (const QString &name : names) {
        const QString file = folder + QLatin1Char('/') + name;
        if (QFileInfo::exists(indexFileName(file)) && !files.contains(file))
            files << file;
    }
    return files;
}

// Both connections have this object as context and end with it. The lambdas hold the bare register
// pointer, so the register must outlive the connections.
void HelpSystem::followPackages(PackageSystem *packages, HistoryManager *packageRegister)
{
    if (!packages || !packageRegister)
        return;
    connect(packages,
            &PackageSystem::documentedFileInstalled,
            this,
            [packageRegister](PackageSystemPackageInfo *record,
                              const QString &address,
                              const QString &title,
                              const QString &group) {
                // Pinned: the register's limit never drops an installed file's record.
                packageRegister->addPackageFile(title,
                                                address,
                                                group,
                                                0,
                                                true,
                                                record->name + QLatin1Char(';') + record->title);
            });
    connect(packages,
            &PackageSystem::packageRemoved,
            this,
            [packageRegister](PackageSystemPackageInfo *record) {
                packageRegister->removePackageEntries(record->name);
            });
}

void HelpSystem::initialize()
{
    if (!m_window)
        return;
    // Emptied before loading, since loadIndexFile only adds to the tree and the word index.
    m_window->clear();
    for (const QString &file : qAsConst(helpFiles)) {
        const QString index = indexFileName(file);
        // What a damaged index held before the damage stays; the user learns the rest is gone.
        if (QFileInfo::exists(index) && !loadIndexFile(index))
            Service<MainWindowInterface>::get().showStatusMessage(
                    QStringLiteral("The help index %1 is damaged: part of its help is missing.")
                            .arg(QDir::toNativeSeparators(index)));
    }
    m_window->populatePackages();
}

// Reads one record and, by recursion, its children in pre-order: child count, title, link, topic
// id, then the children. On failure the entries made so far stay under their parents; the position
// in the stream is then meaningless, so the failure is passed all the way up.
bool HelpSystem::readEntry(QDataStream &stream,
                           ContentsListViewItem *entry,
                           const QString &folder,
                           int depth)
{
    // A child record takes at least its count, two null texts and its topic: 16 bytes.
    qint32 children = 0;
    QString title;
    QString link;
    if (depth > deepestEntry || !readCount(stream, 16, children) || !readText(stream, title)
        || !readText(stream, link))
        return false;
    entry->setText(0, title);
    // Any address with a scheme of its own (not a drive letter) stays as it is and opens
    // outside the help view, as do documents the help view cannot show.
    const QString scheme = QUrl(link).scheme();
    const bool addressOfItsOwn = scheme.size() > 1 && scheme != QLatin1String("file");
    if (!addressOfItsOwn && !link.isEmpty())
        link = folder + QLatin1Char('/') + link;
    entry->external = addressOfItsOwn || ContentsListViewItem::isExternalLink(link);
    entry->setText(1, link);
    entry->resolvedLink.clear();
    qint32 topic = 0;
    stream >> topic;
    if (stream.status() != QDataStream::Ok)
        return false;
    entry->topicId = topic;
    for (qint32 i = 0; i < children; ++i) {
        auto *child = new ContentsListViewItem(entry, QString(), QString());
        if (!readEntry(stream, child, folder, depth + 1))
            return false;
    }
    return true;
}

// Returns false without a window, when the file does not open, or when a read fails; in the last
// case the pairs, entries and words already read stay. With a parent the file's tree goes under
// it, otherwise at the top level.
bool HelpSystem::loadIndexFile(const QString &indexFile, Q3ListViewItem *parent)
{
    QFile file(indexFile);
    if (!m_window || !file.open(QIODevice::ReadOnly))
        return false;
    // The records are many and small: read from memory, where asking how much is left costs
    // nothing, instead of the file, where it asks the system each time. An index too large to
    // hold is read from the file.
    constexpr qint64 largestInMemory = 64 << 20;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (file.size() <= largestInMemory) {
        bytes = file.readAll();
        buffer.open(QIODevice::ReadOnly);
    }
    QDataStream stream(buffer.isOpen() ? static_cast<QIODevice *>(&buffer) : &file);
    qint32 pairs = 0;
    if (!readCount(stream, 8, pairs))
        return false;
    for (qint32 i = 0; i < pairs; ++i) {
        QString first;
        QString second;
        if (!readText(stream, first) || !readText(stream, second))
            return false;
        textPairs.append(qMakePair(first, second));
    }
    const QString folder = QFileInfo(indexFile).absolutePath();
    // Told before the first entry is added, so that lookups made earlier are not kept for a tree
    // that is about to grow.
    m_window->contentsChanged();
    ContentsListView *list = m_window->contentsList();
    ContentsListViewItem *root = parent ? new ContentsListViewItem(parent, QString(), QString())
                                        : new ContentsListViewItem(list, QString(), QString());
    const bool read = readEntry(stream, root, folder, 0);
    root->setOpen(true);
    if (!read)
        return false;
    qint32 words = 0;
    // A word takes at least 8 bytes, a text length and a page count. A page takes exactly 8, its
    // topic id and weight.
    if (!readCount(stream, 8, words))
        return false;
    HelpIndex &index = m_window->index();
    for (qint32 i = 0; i < words; ++i) {
        QString word;
        qint32 count = 0;
        if (!readText(stream, word) || !readCount(stream, 8, count))
            return false;
        QList<HelpIndexPage> pages;
        pages.reserve(count);
        for (qint32 page = 0; page < count; ++page) {
            HelpIndexPage record;
            stream >> record.topicId >> record.weight;
            pages.append(record);
        }
        // One check after the loop is enough, because QDataStream keeps its first error status.
        // The word is added only when all its pages were read.
        if (stream.status() != QDataStream::Ok)
            return false;
        index.add(word, pages);
    }
    return true;
}

// The search runs at once, so the first result row can be followed right after it. The return
// value says whether there was a row; without one the window stays shown and nothing is followed.
bool HelpSystem::showHelpOnKeyword(const QString &keyword)
{
    if (!m_window)
        return false;
    Service<PackagesMainWindow>::get().showWindow(m_window);
    m_window->search(keyword.simplified());
    Q3ListViewItem *first = m_window->resultsList()->firstChild();
    if (first)
        m_window->followResult(first);
    m_window->updateTopicActions();
    return first != nullptr;
}
