// Linked into every test program: before main, and before anything reads the environment,
// the program gets a home and XDG folders of its own (privatehome.h). Only the C++ and POSIX
// libraries are used, so that the programs that do not link Qt get it too.

#include "privatehome.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A test may leave a folder it made unreadable; the owner may enter and empty it again.
void makeRemovable(const fs::path &folder)
{
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error))
            makeRemovable(it->path());
    }
}

class PrivateHome
{
public:
    PrivateHome()
    {
        if (std::getenv(privateHomeVariable))
            return;
        // Beside the test's other temporary files: ctest gives each test a folder of its own.
        const char *temporary = std::getenv("TMPDIR");
        std::string pattern
                = std::string(temporary && *temporary ? temporary : "/tmp") + "/private-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("test: no private home folder");
            std::_Exit(1);
        }
        m_folder = pattern;
        m_owner = ::getpid();
        const std::string home = m_folder + "/home";
        const std::string runtime = m_folder + "/runtime";
        const std::pair<const char *, std::string> variables[] = {
                {"HOME", home},
                {"XDG_CONFIG_HOME", home + "/.config"},
                {"XDG_DATA_HOME", home + "/.local/share"},
                {"XDG_CACHE_HOME", home + "/.cache"},
                {"XDG_STATE_HOME", home + "/.local/state"},
                {"XDG_RUNTIME_DIR", runtime},
                {privateHomeVariable, m_folder},
        };
        std::error_code error;
        for (const auto &variable : variables) {
            fs::create_directories(variable.second, error);
            if (error || ::setenv(variable.first, variable.second.c_str(), 1) != 0) {
                std::fprintf(stderr, "test: cannot set up %s\n", variable.second.c_str());
                std::_Exit(1);
            }
        }
        // Qt and the environment refuse a runtime folder that others may enter.
        fs::permissions(runtime, fs::perms::owner_all, error);
        // Git's global configuration would otherwise be the file this variable names.
        ::unsetenv("GIT_CONFIG_GLOBAL");
    }

    ~PrivateHome()
    {
        // A forked child that ends with exit() runs this too; the folders are its parent's.
        if (m_folder.empty() || ::getpid() != m_owner)
            return;
        makeRemovable(m_folder);
        std::error_code error;
        fs::remove_all(m_folder, error);
    }

private:
    std::string m_folder;
    pid_t m_owner = 0;
};

const PrivateHome privateHome;

} // namespace
