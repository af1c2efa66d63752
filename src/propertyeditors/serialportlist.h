#pragma once

#include <QStringList>

// The machine's present serial ports, each "description (port)" or the port alone, in the
// order the system lists them.
QStringList serialPortList();
