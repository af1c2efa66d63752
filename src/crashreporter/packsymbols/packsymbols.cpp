// packsymbols ARCHIVE SYMBOLFILE... [@LISTFILE...]
// Writes the symbol archive that the crash reporter reads: each text symbol file becomes the
// member named after the debug file and identifier of its MODULE line. "@LISTFILE" names a
// file that lists symbol files, one a line (the build's list of the system libraries').
#include "crashreporter/symbolarchive.h"
#include "foundation/hexception.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

// The debug identifier and debug file of a symbol file's first line,
// "MODULE <os> <cpu> <identifier> <debug file>"; false when it has none.
bool readModuleLine(const QString &path, QString &identifier, QString &debugFile)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = file.readLine(4096).trimmed();
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 5 || fields[0] != "MODULE")
        return false;
    identifier = QString::fromUtf8(fields[3]);
    // The debug file is the rest of the line; it may hold blanks.
    int at = 0;
    for (int i = 0; i < 4; ++i)
        at = line.indexOf(' ', at) + 1;
    debugFile = QString::fromUtf8(line.mid(at));
    return !identifier.isEmpty() && !debugFile.isEmpty();
}

// The symbol files the arguments name, with each "@LISTFILE" replaced by the lines of that
// file; false when a list cannot be read.
bool expandArguments(const QStringList &arguments, QStringList &paths)
{
    for (const QString &argument : arguments) {
        if (!argument.startsWith(QLatin1Char('@'))) {
            paths << argument;
            continue;
        }
        QFile list(argument.mid(1));
        if (!list.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr,
                         "packsymbols: %s: %s\n",
                         QFile::encodeName(list.fileName()).constData(),
                         qPrintable(list.errorString()));
            return false;
        }
        for (const QByteArray &line : list.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                paths << QFile::decodeName(line.trimmed());
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: packsymbols ARCHIVE SYMBOLFILE...\n");
        return 2;
    }
    QStringList paths;
    if (!expandArguments(arguments.mid(1), paths))
        return 1;
    try {
        SymbolArchive archive;
        for (const QString &path : paths) {
            QString identifier;
            QString debugFile;
            if (!readModuleLine(path, identifier, debugFile)) {
                std::fprintf(stderr,
                             "packsymbols: %s: not a symbol file\n",
                             QFile::encodeName(path).constData());
                return 1;
            }
            const QString name = SymbolArchive::entryName(debugFile, identifier);
            archive.addFile(path, name);
            std::printf("%s\n", name.toLocal8Bit().constData());
        }
        archive.save(arguments.first());
    } catch (const HException &e) {
        std::fprintf(stderr, "packsymbols: %s\n", e.message.constData());
        return 1;
    }
    return 0;
}
