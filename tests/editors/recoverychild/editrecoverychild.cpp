// A code editor that reads a file, types a text at its start, writes its auto-recovery copy,
// prints "ready" and then waits until it is killed.
//     editrecoverychild ROOT-USER-DIRECTORY FILE TEXT

#include "editors/codeedit.h"
#include "foundation/path.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ROOT-USER-DIRECTORY FILE TEXT\n", argv[0]);
        return 2;
    }
    qputenv("DREVON_ROOT_USER_DIR", argv[1]);
    QApplication app(argc, argv);
    CodeEdit editor;
    if (!editor.loadFile(Path(QString::fromLocal8Bit(argv[2]))))
        return 1;
    editor.model().insertText({0, 0}, QString::fromUtf8(argv[3]));
    editor.autoRecoveryTimeout();
    if (editor.autoRecoveryFileName().isEmpty())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
