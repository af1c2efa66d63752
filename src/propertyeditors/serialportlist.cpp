/*
 * Asks the platform layer for the ports under its own port root.
 */
#include "propertyeditors/serialportlist.h"

#include "platform/serialports.h"

QStringList serialPortList()
{
    return Platform::serialPorts(Platform::serialPortRoot());
}
