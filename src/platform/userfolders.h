#pragma once

#include <QString>

namespace Platform {

// The full file name of the running executable, or empty when the system cannot tell.
QString executableFile();

enum class UserFolder { Desktop, Documents, Home, LocalAppData };

// The user's folder of the given kind as the desktop conventions (XDG) name it, or empty when
// there is none.
QString userFolder(UserFolder folder);

} // namespace Platform
