#pragma once

#include <QString>

class QWidget;
class RememberedValue;

// The questions the package manager asks: the dependency questions of its list, the cancel
// question of its dialog and the offer to download the package list. The default shows the
// framework's message box; tests register answers through Service<PackageManagerQuestions>.
class PackageManagerQuestions
{
public:
    virtual ~PackageManagerQuestions();

    // An AmbrelMessageBox at the level: the code of the button pressed. The text is plain
    // (line breaks as "\n"); the box shows it literally, whatever a package title holds.
    virtual int ask(int level,
                    QWidget *parent,
                    const QString &caption,
                    const QString &heading,
                    const QString &text,
                    int button0,
                    int button1 = 0,
                    RememberedValue *remembered = nullptr);
};
