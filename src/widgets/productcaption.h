#pragma once

#include <QString>

namespace ProductCaption {
// The product title, " V" and the version number: the start of every dialog title.
QString titleAndVersion();
} // namespace ProductCaption
