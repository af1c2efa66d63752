/*
 * Collects the product's facts and the versions of the tools around it, turns them into one rich
 * text and shows that over a logo in a modal box. Data runs one way: product() fills an
 * AboutFacts, aboutText() formats it, and the dialog's constructor measures and places the result.
 * The probes run child processes and block the calling thread until these answer or time out; a
 * caller that passes ready facts to the dialog avoids that wait.
 */
#include "properties/aboutdialog.h"

#include "foundation/productinfo.h"
#include "platform/platformnames.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellabel.h"
#include "widgets/imagecatalogue.h"

#include <QByteArray>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

AboutFacts AboutFacts::product()
{
    AboutFacts facts;
    facts.fullName = QString::fromUtf8(productFullName());
    facts.versionText = QString::fromUtf8(productVersionText());
    facts.buildStamp = QString::fromUtf8(productBuildStamp());
    facts.buildNumber = QString::fromUtf8(productBuildNumber());
    facts.platform = Platform::platformName() + QLatin1Char(' ') + Platform::architectureName();
    if (const char *const *lines = productCredits()) {
        for (; *lines; ++lines)
            facts.credits.append(QString::fromUtf8(*lines));
    }
    // The product information's tool-chain releases are those of another build; the box
    // names the tools this one really uses.
    facts.tools = probeTools();
    return facts;
}

QString AboutFacts::versionIn(const QString &line)
{
    // At least one dot is required, so a bare "14" is no version. The last match wins because a
    // package's own number may come first: "gcc (Build 12.2.0-14) 12.2.0" yields the trailing
    // 12.2.0.
    static const QRegularExpression number(QStringLiteral("\\b(\\d+(?:\\.\\d+)+)\\b"));
    QString version;
    QRegularExpressionMatchIterator it = number.globalMatch(line);
    while (it.hasNext())
        version = it.next().captured(1);
    return version;
}

namespace {

// "gcc 12.2.0" from the first line the tool prints for --version, or why there is none.
QString toolLine(const QString &name, int waitMs)
{
    // waitForFinished() also returns false for a program that never started, so without this check
    // a missing tool would be reported as "no answer".
    if (QStandardPaths::findExecutable(name).isEmpty())
        return name + QLatin1String(": not found");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(name, {QStringLiteral("--version")}, QIODevice::ReadOnly);
    if (!process.waitForFinished(waitMs)) {
        // The second wait lets the killed child end before the QProcess goes out of scope. With
        // 3000 ms, one silent tool can thus hold the caller for about 6 seconds.
        process.kill();
        process.waitForFinished(waitMs);
        return name + QLatin1String(": no answer");
    }
    const QString first
            = QString::fromLocal8Bit(process.readAll()).section(QLatin1Char('\n'), 0, 0);
    const QString version = AboutFacts::versionIn(first);
    if (version.isEmpty())
        return name + QLatin1String(": unknown version");
    return name + QLatin1Char(' ') + version;
}

// The libclang this process loaded, by the file it was mapped from
// ("libclang-14.so.14.0.6"); empty when none is loaded.
QString loadedLibclangVersion()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // Anonymous mappings have no slash, so at is -1 and mid(0) returns the whole line; the
        // test of at below rejects those.
        const int at = line.lastIndexOf('/');
        const QString file = QString::fromLocal8Bit(line.mid(at + 1));
        if (at < 0 || !file.startsWith(QLatin1String("libclang")))
            continue;
        // The part after ".so." is tried first: "libclang-14.so.14.0.6" gives 14.0.6. Failing
        // that, the whole name is searched, so "libclang-14.0.6.so" gives the same. The first
        // mapping with a libclang name decides the result.
        const int so = file.indexOf(QLatin1String(".so."));
        const QString version = so < 0 ? QString() : AboutFacts::versionIn(file.mid(so + 4));
        return version.isEmpty() ? AboutFacts::versionIn(file) : version;
    }
    return QString();
}

} // namespace

QStringList AboutFacts::probeTools(int waitMs)
{
    QStringList tools{toolLine(QStringLiteral("gcc"), waitMs),
                      toolLine(QStringLiteral("gdb"), waitMs)};
    const QString clang = loadedLibclangVersion();
    tools << (clang.isEmpty() ? QStringLiteral("libclang: loads when a source file is first opened")
                              : QStringLiteral("libclang ") + clang);
    tools << QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
    return tools;
}

QString aboutText(const AboutFacts &facts)
{
    QString text = facts.fullName;
    text += QLatin1String("<br/>Release ") + facts.versionText;
    text += QLatin1String("&nbsp;&nbsp;Build ") + facts.buildStamp + QLatin1Char('.')
            + facts.buildNumber;
    text += QLatin1String("<br/>") + facts.platform + QLatin1String("<br/>");
    for (const QString &line : facts.credits)
        text += QLatin1String("<br/>") + line;
    // product() leaves both tool-chain versions empty, so these two paragraphs appear only for
    // facts that a caller filled in itself.
    if (!facts.gnuToolchainVersion.isEmpty()) {
        text += QLatin1String("<br/><br/>GCC/BINUTILS: Built using the GNU ARM Embedded "
                              "Toolchain version ")
                + facts.gnuToolchainVersion + QLatin1String(" source distribution");
    }
    if (!facts.clangToolchainVersion.isEmpty()) {
        text += QLatin1String("<br/><br/>Clang/LLVM: Built using the version ")
                + facts.clangToolchainVersion + QLatin1String(" source distribution");
    }
    if (!facts.tools.isEmpty()) {
        text += QLatin1String("<br/>");
        // Tool lines are plain text and get escaped; the other facts go in unescaped, so markup in
        // them takes effect.
        for (const QString &tool : facts.tools)
            text += QLatin1String("<br/>") + tool.toHtmlEscaped();
    }
    return text;
}

AboutDialog::AboutDialog(QWidget *parent, const AboutFacts &facts)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setModal(true);
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *frame = new AmbrelFrame(this, "about-dialog-frame");
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    frame->frameColor = Qt::black;
    outer->addWidget(frame, 0);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->setSpacing(0);

    const QPixmap *logo = aboutLogoPixmap();
    const QSize logoSize = logo ? logo->size() : QSize();
    auto *logoLabel = new AmbrelLabel(QString(), frame);
    logoLabel->setFrameStyle(QFrame::NoFrame);
    if (logo)
        logoLabel->setPixmap(*logo);
    frameLayout->addWidget(logoLabel);

    // The button and the text label belong to no layout. They are children of the dialog made
    // after the frame, so they stack above the logo and keep the coordinates given here.
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setAutoDefault(true);
    ok->setDefault(true);
    ok->resize(80, 24);
    // Offsets count from the logo's size: a 460 by 300 logo puts the button at (350, 250), with 30
    // pixels free at its right and 26 below.
    ok->move(logoSize.width() - 110, logoSize.height() - 50);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("text"));
    label->setAlignment(Qt::AlignBottom);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    // A darker grey than the traditional #808080, which reads at only 3.9:1 on white at this
    // size; #666666 keeps the quiet look at 5.7:1.
    label->setStyleSheet(QStringLiteral("QLabel { color: #666666; background-color: white; }"));
    label->setFrameStyle(QFrame::NoFrame);
    label->setTextFormat(Qt::RichText);
    label->setText(aboutText(facts));
    // The block ends one pixel above the button; when the text needs more than the space
    // from y 80 down, it grows upwards instead of losing its last lines.
    label->ensurePolished();
    const int bottom = ok->y();
    // The width must match the one given to setGeometry(), or the text would wrap to another
    // height than the one measured.
    const int needed = label->heightForWidth(280);
    // With the button at y 250, a text 120 high starts at 80, one 200 high at 50, and one 300 high
    // is held at 0 and gets 250 pixels.
    const int top = qBound(0, qMin(80, bottom - needed), 80);
    label->setGeometry(30, top, 280, bottom - top);

    setWindowTitle(tr("About %1").arg(QString::fromUtf8(productShortName())));
}
