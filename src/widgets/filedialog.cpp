/*
 * Gathers a caller's wishes into a Request, shows the dialog through the virtual execDialog() and
 * folds the Answer back into the object. run() does the work; the two getFile functions only fix
 * its several argument. Filter numbers count from 1, so that 0 can mean "not found", and a
 * filter's position in the list is its number less one. The filter number and the last directory
 * outlive a call and shape the next one.
 */
#include "widgets/filedialog.h"

#include "foundation/path.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

namespace {

// The system dialog takes its filter list in a buffer of this many characters; filters that
// do not fit are not offered but keep their numbers.
constexpr int FilterBudget = 1022;
// File names this long or longer are not put into the dialog.
constexpr int FileNameLimit = 16384;

// Joins the two halves in the form Qt parses: the pattern "*.xml;*.xsd" described as "Schemas"
// becomes "Schemas (*.xml *.xsd)".
QString nameFilterText(const FileDialog::Filter &filter)
{
    const QStringList patterns = filter.pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return filter.description + QLatin1String(" (") + patterns.join(QLatin1Char(' '))
           + QLatin1Char(')');
}

} // namespace

FileDialog::FileDialog(QObject *parent, const char *name)
    : QObject(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Takes number 1. As filterIndex starts at 2, the first filter a caller adds is the one
    // selected at the start.
    filters.append({QStringLiteral("*"), QStringLiteral("All Files")});
}

FileDialog::~FileDialog() = default;

void FileDialog::addFilter(const QString &pattern, const QString &description)
{
    filters.append({pattern, description});
}

int FileDialog::findFilter(const QString &pattern) const
{
    for (int i = 0; i < filters.size(); ++i) {
        const QString &own = filters.at(i).pattern;
        // Either the whole pattern text or one of its parts may match: "*.xsd" finds
        // "*.xml;*.xsd", but "*.xsd;*.xml" does not. The first match in list order wins.
        if (own == pattern || own.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(pattern))
            return i + 1;
    }
    return 0;
}

QStringList FileDialog::run(bool mustExist,
                            bool several,
                            bool save,
                            const QString &directory,
                            const QString &fileName,
                            const QString &caption,
                            const QString &okText)
{
    QStringList result;

    // The name itself is tried first, so a caller may pass "*.xml" to select a filter. Otherwise
    // the extension decides: "report.xml" looks for "*.xml". A name without a dot is used whole,
    // since lastIndexOf() gives -1 and mid() then starts at 0. Without a match the previous filter
    // number stays.
    if (!fileName.isEmpty()) {
        int index = findFilter(fileName);
        if (!index)
            index = findFilter(QLatin1String("*.")
                               + fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1));
        if (index)
            filterIndex = index;
    }

    Request request;
    request.mustExist = mustExist;
    request.several = several;
    request.save = save;
    request.filterIndex = filterIndex;
    request.caption = caption;
    request.okText = okText;
    if (fileName.size() < FileNameLimit)
        request.fileName = fileName;

    int budget = FilterBudget;
    for (const Filter &filter : qAsConst(filters)) {
        // "All Files" with "*" costs 9 + 1 + 2 = 12 and leaves 1010. The loop stops at the first
        // filter that does not fit, so the offered ones are an unbroken start of the list and
        // their numbers still hold.
        budget -= filter.description.size() + filter.pattern.size() + 2;
        if (budget < 0)
            break;
        request.filters.append(filter);
    }

    // A parent that is not a widget leaves the dialog without an owner; the active window stands
    // in only when there is no parent at all.
    if (QWidget *widget = qobject_cast<QWidget *>(parent()))
        request.owner = widget->window();
    else if (!parent())
        request.owner = QApplication::activeWindow();

    request.directory = toNativeSeparators(directory.isEmpty() ? lastDirectory : directory);

    Answer answer;
    // After a cancel the result stays empty and the last directory is kept.
    if (execDialog(request, answer)) {
        result = answer.files;
        rememberPattern(answer.chosenPattern);
    }

    if (!result.isEmpty() && !result.first().isEmpty())
        lastDirectory = Path(QFileInfo(result.first()).absolutePath()).toString();
    return result;
}

void FileDialog::rememberPattern(const QString &pattern)
{
    if (pattern.isEmpty())
        return;
    int index = findFilter(pattern);
    // The second try drops one trailing star, so "*.xml*" still finds "*.xml".
    if (!index)
        index = findFilter(QString(pattern).remove(QRegularExpression(QStringLiteral("\\*$"))));
    if (!index) {
        // An unknown pattern joins the list as a filter of its own: "*.cfg" is described as "cfg
        // Files". Being last, its number equals the new list size.
        addFilter(pattern,
                  QString(pattern).remove(QRegularExpression(QStringLiteral("[\\*\\.]")))
                          + QLatin1String(" Files"));
        index = filters.size();
    }
    filterIndex = index;
}

QString FileDialog::getFileName(bool mustExist,
                                bool save,
                                const QString &directory,
                                const QString &fileName,
                                const QString &caption,
                                const QString &okText)
{
    const QStringList names = run(mustExist, false, save, directory, fileName, caption, okText);
    return names.isEmpty() ? QString() : names.first();
}

QStringList FileDialog::getFileNames(bool mustExist,
                                     bool save,
                                     const QString &directory,
                                     const QString &fileName,
                                     const QString &caption,
                                     const QString &okText)
{
    return run(mustExist, true, save, directory, fileName, caption, okText);
}

bool FileDialog::execDialog(const Request &request, Answer &answer)
{
    QFileDialog dialog(request.owner, request.caption, request.directory);
    dialog.setObjectName(QStringLiteral("file-dialog"));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving takes precedence over the other two flags, and a choice of several files accepts
    // existing ones only, whatever mustExist says.
    if (request.save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (request.several)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.okText.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.okText);

    QStringList nameFilters;
    for (const Filter &filter : request.filters)
        nameFilters.append(nameFilterText(filter));
    dialog.setNameFilters(nameFilters);
    // The number may lie beyond the offered filters, when the budget cut the list short or no
    // filter was added to the first.
    if (request.filterIndex >= 1 && request.filterIndex <= nameFilters.size())
        dialog.selectNameFilter(nameFilters.at(request.filterIndex - 1));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    answer.files = dialog.selectedFiles();
    // The dialog reports its filter as text, and the position of that text leads back to the
    // pattern because both lists run in step. Of two filters with equal text the first is taken.
    const int chosen = nameFilters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0)
        answer.chosenPattern = request.filters.at(chosen).pattern;
    return true;
}
