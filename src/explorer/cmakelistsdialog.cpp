/*
 * Lays out a dialog with three captioned text boxes for compiler defines, include directories and
 * options. The constructor makes the heading first, then adds the boxes from top to bottom and
 * keeps a pointer to each. Nothing here reads the boxes back: the code that opens the dialog can
 * take the edited text through those public pointers. The logo and the heading are free functions,
 * so other dialogs can share them.
 */
#include "explorer/cmakelistsdialog.h"

#include "projects/macroexpander.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/imagecatalogue.h"
#include "widgets/messageboxtitlelabel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>

namespace {

// The boxes share the height evenly, as each gets the same stretch of 50. Caption and box are
// children of parent, which deletes them.
QPlainTextEdit *
addListBox(QVBoxLayout *layout, QWidget *parent, const char *label, const QStringList &lines)
{
    auto *caption = new QLabel(QString::fromLatin1(label), parent);
    layout->addWidget(caption);
    layout->addSpacing(3);
    auto *edit = new QPlainTextEdit(parent);
    edit->setFrameStyle(QFrame::Box | QFrame::Plain);
    edit->setLineWidth(1);
    edit->setPlainText(lines.join(QLatin1Char('\n')));
    caption->setBuddy(edit);
    layout->addWidget(edit, 50);
    layout->addSpacing(20);
    return edit;
}

} // namespace

QPixmap explorerDialogLogo()
{
    const QString file = MacroExpander::instance()->replaceMacros(
            QStringLiteral("$(AmbrelDir)/html/images/explorer_logo.png"));
    QPixmap logo(file);
    // A missing or unreadable logo file leaves the pixmap null. With no catalogue picture either,
    // the result stays null.
    if (logo.isNull() && cmakePixmap())
        logo = cmakePixmap()->scaledToHeight(48, Qt::SmoothTransformation);
    return logo;
}

void makeExplorerDialogHeading(AmbrelDialog *dialog, const QString &text)
{
    // The header has to be created before its label is fetched and restyled.
    dialog->createHeader(text, AmbrelLinearGradient(62));
    MessageBoxTitleLabel *label = dialog->headerLabel();
    label->setFixedHeight(100);
    QFont font = label->font();
    font.setPixelSize(24);
    label->setFont(font);
    label->setPixmap(explorerDialogLogo());
}

// 600 * 1.618 is 970.8, cut to 970, so the dialog asks for 970 by 600 pixels.
CMakeListsDialog::CMakeListsDialog(QWidget *parent,
                                   const QStringList &definitions,
                                   const QStringList &includeDirectories,
                                   const QStringList &options)
    : AmbrelDialog(parent,
                   "CMakeListsDialog",
                   true,
                   "CMake Lists Dialog",
                   QSize(int(600 * 1.618), 600),
                   Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setCaption(QStringLiteral("CMakeLists.txt Options"));
    makeExplorerDialogHeading(this, QStringLiteral("Set Compiler Defines, Includes and Options"));
    auto *layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    definitionsEdit = addListBox(layout, mainFrame(), "Compiler Defines:", definitions);
    includeDirectoriesEdit
            = addListBox(layout, mainFrame(), "Compiler Include Directories:", includeDirectories);
    optionsEdit = addListBox(layout, mainFrame(), "Compiler Options:", options);
    createButtons(Ok | Default | Accepts | NoResult, Cancel | Escape | Rejects | NoResult);
}

CMakeListsDialog::~CMakeListsDialog() = default;
