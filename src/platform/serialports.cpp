#include "platform/serialports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Platform {

namespace {

QString &rootOverride()
{
    static QString root;
    return root;
}

QString readFirstLine(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // sysfs attributes are one short line; never read more than a page of a damaged tree.
    return QString::fromUtf8(file.read(4096)).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// A USB serial port's "device" is the interface (or, for some drivers, a child of it); the
// product name sits on the USB device a level or two above.
QString usbProductName(const QString &deviceDirectory)
{
    QDir dir(QFileInfo(deviceDirectory).canonicalFilePath());
    if (dir.path().isEmpty())
        return QString();
    for (int level = 0; level < 4; ++level) {
        const QString product = readFirstLine(dir.filePath(QStringLiteral("product")));
        if (!product.isEmpty())
            return product;
        if (!dir.cdUp())
            break;
    }
    return QString();
}

bool isLegacyPortPresent(const QString &portDirectory)
{
    // The 8250 driver makes ttyS0..31 whether or not a UART answered; "type" 0 means none.
    const QString type = readFirstLine(portDirectory + QStringLiteral("/type"));
    return !type.isEmpty() && type != QLatin1String("0");
}

} // namespace

QStringList serialPorts(const QString &ttyClassDirectory)
{
    QStringList ports;
    const QDir root(ttyClassDirectory);
    const QStringList names = root.entryList(
            {QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::System,
            QDir::Name);
    for (const QString &name : names) {
        const QString portDirectory = root.filePath(name);
        const QString deviceDirectory = portDirectory + QStringLiteral("/device");
        if (!QFileInfo(deviceDirectory).isDir())
            continue;
        const bool legacy = name.startsWith(QLatin1String("ttyS"));
        if (legacy && !isLegacyPortPresent(portDirectory))
            continue;
        const QString port = QStringLiteral("/dev/") + name;
        const QString product = legacy ? QString() : usbProductName(deviceDirectory);
        ports << (product.isEmpty() ? port
                                    : product + QStringLiteral(" (") + port + QLatin1Char(')'));
    }
    return ports;
}

QString serialPortRoot()
{
    const QString &root = rootOverride();
    return root.isEmpty() ? QStringLiteral("/sys/class/tty") : root;
}

void setSerialPortRoot(const QString &directory)
{
    rootOverride() = directory;
}

} // namespace Platform
