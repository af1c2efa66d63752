#pragma once

#include <QString>

#include <memory>

class QLibrary;

namespace Platform {

// The debug probe vendor's device library, loaded from a file by absolute path: the index of
// a device by name and the device's information record. Either function may be missing.
class ProbeLibrary
{
public:
    using GetIndex = int (*)(const char *name);
    using GetInfo = int (*)(int index, void *record);

    ProbeLibrary();
    ~ProbeLibrary();

    // False when the file cannot be loaded (a relative path is refused: the loader would
    // search for it).
    bool load(const QString &path);
    bool isLoaded() const;
    GetIndex getIndex() const { return m_getIndex; }
    GetInfo getInfo() const { return m_getInfo; }

private:
    std::unique_ptr<QLibrary> m_library;
    GetIndex m_getIndex = nullptr;
    GetInfo m_getInfo = nullptr;
};

} // namespace Platform
