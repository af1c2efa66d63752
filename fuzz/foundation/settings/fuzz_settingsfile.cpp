// Reads arbitrary bytes as a settings file, as every start-up does: the read must end in the
// settings or in a reason, never in a crash, a hang or the end of the stack. What was read is
// written again and must read back the same.
#include "foundation/settingsfile.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString &settingsPath()
{
    static const QString path
            = QDir::temp().filePath(QStringLiteral("fuzz-settingsfile-%1.xml").arg(::getpid()));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile file(settingsPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    SettingsFile store{Path(settingsPath())};
    if (!store.load()) {
        if (store.readProblem().kind == SettingsReadProblem::None)
            std::abort(); // a failure always says why
        return 0;
    }
    QMap<QString, QString> read;
    for (auto it = store.entries().cbegin(); it != store.entries().cend(); ++it)
        read.insert(it.key(), it->value);
    if (!store.save())
        return 0;
    SettingsFile again{Path(settingsPath())};
    if (!again.load())
        std::abort();
    QMap<QString, QString> reread;
    for (auto it = again.entries().cbegin(); it != again.entries().cend(); ++it)
        reread.insert(it.key(), it->value);
    if (reread != read)
        std::abort();
    return 0;
}
