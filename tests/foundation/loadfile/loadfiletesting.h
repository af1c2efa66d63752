#pragma once

#include "testdeadlines.h"

#include "../../support/testfiles.h"
#include "foundation/loadfile/binaryloadfile.h"
#include "foundation/loadfile/hexbuffer.h"
#include "foundation/loadfile/hexloadfile.h"
#include "foundation/loadfile/intelhexbuffer.h"
#include "foundation/loadfile/intelhexloadfile.h"
#include "foundation/loadfile/srecordbuffer.h"
#include "foundation/loadfile/srecordloadfile.h"
#include "foundation/loadfile/tihexbuffer.h"
#include "foundation/loadfile/tihexloadfile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QStringList>

// Helpers of the load-file tests: sections as comparable values, and
// the outside tools that cross-check our formats.
namespace LoadFileTesting {

using Section = QPair<quint32, QByteArray>;

inline QList<Section> sectionsOf(LoadFileInterface &file)
{
    QList<Section> result;
    LoadFileSections &sections = file.sections();
    for (int i = 0; i < sections.count(); ++i) {
        const LoadFileSectionInterface *s = sections.at(i);
        result.append({s->address(),
                       QByteArray(reinterpret_cast<const char *>(s->data()), int(s->size()))});
    }
    return result;
}

// Runs a tool and gives its exit code; its messages go to the test log on failure.
inline int runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(childDeadlineMs))
        return -1;
    if (process.exitCode() != 0)
        qWarning("%s: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.exitCode();
}

// The reader of a format word, as the memory window picks it: "bin", "lst", "hex", "srec" or
// "txt".
inline std::unique_ptr<LoadFileInterface> openReader(const QString &format, const QByteArray &name)
{
    if (format == QLatin1String("bin"))
        return std::make_unique<BinaryLoadFile>(name);
    if (format == QLatin1String("lst"))
        return std::make_unique<HexLoadFile>(name);
    if (format == QLatin1String("hex"))
        return std::make_unique<IntelHexLoadFile>(name);
    if (format == QLatin1String("srec"))
        return std::make_unique<SRecordLoadFile>(name);
    return std::make_unique<TIHexLoadFile>(name);
}

// The writer of a format word: "lst", "hex", "srec" or "txt".
inline std::unique_ptr<CodeBuffer> openWriter(const QString &format, const QByteArray &name)
{
    if (format == QLatin1String("lst"))
        return std::make_unique<HexBuffer>(name);
    if (format == QLatin1String("hex"))
        return std::make_unique<IntelHexBuffer>(name);
    if (format == QLatin1String("srec"))
        return std::make_unique<SRecordBuffer>(name);
    return std::make_unique<TIHexBuffer>(name);
}

// Writes a run of bytes at an address.
inline void put(CodeBuffer &writer, quint32 address, const QByteArray &bytes)
{
    writer.setAddress(address);
    for (char b : bytes)
        writer.putByte(uchar(b));
}

} // namespace LoadFileTesting

Q_DECLARE_METATYPE(LoadFileTesting::Section)
