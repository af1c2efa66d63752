#include "foundation/hexception.h"
#include "foundation/xml/qxmldocument.h"
#include "foundation/xml/xmlelement.h"
#include "projects/projectelement.h"
#include "projects/solutionfile.h"
#include "projects/solutionloaderror.h"
#include "projects/standardprojectsystem.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// Where the written text's size goes, so that writing it is not optimised away.
volatile int writtenSink;

// Reads the input as a solution file, then writes the tree it made back to text. Every
// failure must be a SolutionLoadError; load commands never run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_solutionfile";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QTemporaryDir directory;
    static StandardProjectSystem system;
    static const bool setUp = [] {
        setSolutionConsent([](const SolutionConsentQuestion &) { return false; });
        return true;
    }();
    Q_UNUSED(setUp)
    const QString path = directory.filePath(QStringLiteral("fuzz.qvProject"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        std::unique_ptr<ProjectElement> solution
                = system.loadSolution(QString(), path, nullptr, nullptr);
        QXMLDocument document;
        document.setDoctype("Pelvane_Project_File");
        document.setRoot(system.writeElementTree(&document, solution.get()));
        writtenSink = document.toBytes(2, 75).size();
    } catch (const SolutionLoadError &) {
    }
    system.templatedProjects.clear();
    system.dynamicFolders.clear();
    system.solutionEnvironment.clear();
    return 0;
}
