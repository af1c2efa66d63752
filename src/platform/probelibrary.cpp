#include "platform/probelibrary.h"

#include <QFileInfo>
#include <QLibrary>

namespace Platform {

ProbeLibrary::ProbeLibrary() = default;

// QLibrary leaves the library loaded when it goes: the device texts it handed out stay valid.
ProbeLibrary::~ProbeLibrary() = default;

bool ProbeLibrary::load(const QString &path)
{
    if (isLoaded())
        return true;
    if (path.isEmpty() || !QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile())
        return false;
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load())
        return false;
    m_getIndex = reinterpret_cast<GetIndex>(library->resolve("TARSELARM_DEVICE_GetIndex"));
    m_getInfo = reinterpret_cast<GetInfo>(library->resolve("TARSELARM_DEVICE_GetInfo"));
    m_library = std::move(library);
    return true;
}

bool ProbeLibrary::isLoaded() const
{
    return m_library && m_library->isLoaded();
}

} // namespace Platform
