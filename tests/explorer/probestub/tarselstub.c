/* A stand-in for the debug probe vendor's device library: the two device functions over a
 * small table of devices, filling the 2400-byte little-endian information record. */

#include <stdint.h>
#include <string.h>

struct Device
{
    const char *name;
    uint32_t core;
    int8_t byteOrder;
    uint32_t flashBase, flashSize, ramBase, ramSize;
};

/* A row's position is the index that one exported function returns and the other accepts. The rows
   differ on purpose in what they fill in: some have no memory at all, R4RAMONLY has RAM but no
   flash, and ARM7BIG sets the byte order to 1. */
static const struct Device devices[] = {
        {"NWF401CE", 0x0E0000FF, 0, 0x08000000, 0x100000, 0x20000000, 0x20000},
        {"Cortex-M4", 0x0E0000FF, 0, 0, 0, 0, 0},
        {"Cortex-M0", 0x060000FF, 0, 0, 0, 0, 0},
        {"ARM7TDMI", 0x0700003F, 0, 0, 0, 0, 0},
        {"ARM7BIG", 0x0700003F, 1, 0, 0, 0, 0},
        {"Cortex-R4", 0x0C0000FF, 0, 0, 0, 0, 0},
        {"R4RAMONLY", 0x0C0000FF, 0, 0, 0, 0x10000000, 0x8000},
        {"MYSTERY1", 0x12345678, 0, 0x0, 0x1000, 0x1000, 0x1000},
        {"STM32F407VG", 0x0E0000FF, 0, 0x08000000, 0x100000, 0x20000000, 0x20000},
        {"M0GENERIC", 0x060000FF, 0, 0, 0, 0, 0},
};

/* Shifting puts the lowest byte first whatever the host's byte order: 0x08000000 is stored as 00
   00 00 08. */
static void put32(unsigned char *record, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        record[offset + i] = (unsigned char) (value >> (8 * i));
}

/* Compares the whole name with case, and gives -1 for an unknown one. The name must not be null. */
__attribute__((visibility("default"))) int TARSELARM_DEVICE_GetIndex(const char *name)
{
    for (int i = 0; i < (int) (sizeof devices / sizeof devices[0]); ++i) {
        if (strcmp(devices[i].name, name) == 0)
            return i;
    }
    return -1;
}

__attribute__((visibility("default"))) int TARSELARM_DEVICE_GetInfo(int index, void *data)
{
    unsigned char *record = data;
    uint32_t size = 0;
    /* The caller states the record's size in its first four bytes, which must be readable even
       when the call is refused. */
    memcpy(&size, record, 4);
    if (index < 0 || index >= (int) (sizeof devices / sizeof devices[0]) || size < 2400)
        return -1;
    const struct Device *device = &devices[index];
    /* Stores the pointer, not the characters. It refers to a string literal in this library, so it
       is valid while the library stays loaded. */
    memcpy(record + 8, &device->name, sizeof device->name);
    record[28] = (unsigned char) device->byteOrder;
    put32(record, 48, device->flashBase);
    put32(record, 52, device->flashSize);
    put32(record, 304, device->ramBase);
    put32(record, 308, device->ramSize);
    put32(record, 560, device->core);
    return 0;
}
