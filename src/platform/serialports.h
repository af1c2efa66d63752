#pragma once

#include <QString>
#include <QStringList>

// The machine's serial ports as the kernel lists them under /sys/class/tty.
namespace Platform {

// The ports present under the tty class directory: ttyS* that the kernel found a UART for,
// ttyUSB* and ttyACM*, in name order. Each entry reads "product (/dev/name)" when sysfs
// names the USB product of the port, else "/dev/name". A missing or unreadable directory
// gives the empty list.
QStringList serialPorts(const QString &ttyClassDirectory);

// The tty class directory that serialPortList() reads: "/sys/class/tty" unless set.
QString serialPortRoot();
// Points the enumeration at another tree (tests); an empty text restores the default.
void setSerialPortRoot(const QString &directory);

} // namespace Platform
