// Reads arbitrary bytes as a session file with a window and a participant that take whatever
// it holds, then writes the session again and reads that back. Nothing may crash, hang or
// reach the end of the stack; a refused file always says why.
#include "projects/sessionfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// The main window's part: it opens nothing, but remembers what it was asked to open.
class FuzzWindow : public SessionWindow
{
public:
    QObject *windowObject() override { return &m_window; }
    QList<QObject *> editors() override { return {}; }
    QString editorPath(QObject *) override { return QString(); }
    QList<QObject *> groupEditors(QObject *) override { return {}; }
    QObject *currentCodeEdit() override { return nullptr; }
    void describeEditor(QObject *, SessionOpenFile *) override {}
    QObject *findWindowGroup(const QString &) override { return nullptr; }
    QObject *openEditor(const QString &file, const SessionOpenFile &, QObject *) override
    {
        opened << file;
        return nullptr;
    }
    void resetActiveProject() override {}
    void focusEditor(QObject *) override {}

    QStringList opened;

private:
    QObject m_window;
};

// A participant that keeps a copy of its element and writes it back.
class FuzzParticipant : public SessionParticipant
{
public:
    void clear() override { m_kept = QDomDocument(); }
    void save(QDomDocument &document, QDomElement &element, const QString &) override
    {
        if (!m_kept.documentElement().isNull())
            element.appendChild(document.importNode(m_kept.documentElement(), true));
    }
    void load(QDomDocument &, const QDomElement &element, const QString &) override
    {
        m_kept = QDomDocument();
        if (!element.isNull())
            m_kept.appendChild(m_kept.importNode(element, true));
    }

private:
    QDomDocument m_kept;
};

QString sessionPath(const char *which)
{
    return QDir::temp().filePath(
            QStringLiteral("fuzz-sessionfile-%1-%2.qvSession").arg(::getpid()).arg(which));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_sessionfile";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    const QString path = sessionPath("in");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    FuzzWindow window;
    FuzzParticipant participant;
    const SessionParticipants participants{{QStringLiteral("Breakpoints"), &participant}};
    QString error;
    if (!loadSessionFile(&window, participants, path, &error)) {
        if (error.isEmpty())
            std::abort(); // a refused file always says why
        return 0;
    }
    // Written again at the depth it was read at, it is read again; Qt's own writer may put
    // out what its reader refuses, which is not this target's business.
    const QString again = sessionPath("again");
    if (saveSessionFile(&window, participants, again))
        loadSessionFile(&window, participants, again, &error);
    return 0;
}
