/*
 * Lets the user name two files and passes their lines to a DiffDisplayWidget. Comparisons here go
 * through recompare(), which reads both files afresh and touches the display only once both reads
 * have succeeded. Setting a name from code compares nothing by itself, while Return in a field and
 * swapFiles() do. The display's notes and messages are passed on as the document's own signals.
 */
#include "output/diff/diffdocument.h"

#include "output/diff/diffdisplaywidget.h"
#include "output/outputservices.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextStream>

namespace {

// Larger files are not compared: their text alone would take gigabytes.
constexpr qint64 maximumFileSize = qint64(512) << 20;

// The field emits nothing during the call, so a caller that wants the new name compared must call
// recompare() itself, as swapFiles() does.
void setFieldText(QLineEdit *edit, const QString &text)
{
    // As the file-name field does: showing a name starts no completion.
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

} // namespace

DiffDocument::DiffDocument(QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(5);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    m_leftSelector = OutputServices::makeFileSelector(this, "diff-file1-line-edit:flat");
    m_rightSelector = OutputServices::makeFileSelector(this, "diff-file2-line-edit:flat");
    m_leftEdit = OutputServices::fileSelectorLineEdit(m_leftSelector);
    m_rightEdit = OutputServices::fileSelectorLineEdit(m_rightSelector);
    m_leftEdit->setPlaceholderText(QStringLiteral("First file"));
    m_rightEdit->setPlaceholderText(QStringLiteral("Second file"));
    row->addWidget(m_leftSelector, 10);
    row->addSpacing(15);
    row->addWidget(m_rightSelector, 10);
    column->addLayout(row);
    m_display = new DiffDisplayWidget(this, "diff-display");
    column->addWidget(m_display, 100);

    setTabOrder(m_leftSelector, m_rightSelector);
    // Giving the document focus puts it in the first file's selector.
    setFocusProxy(m_leftSelector);
    // The connections cross over: Return in the left field runs the slot that focuses the right
    // one, and the reverse.
    connect(m_leftEdit, &QLineEdit::returnPressed, this, &DiffDocument::focusRightEdit);
    connect(m_rightEdit, &QLineEdit::returnPressed, this, &DiffDocument::focusLeftEdit);
    connect(m_display, &DiffDisplayWidget::note, this, &DiffDocument::note);
    connect(m_display, &DiffDisplayWidget::message, this, &DiffDocument::message);
}

QString DiffDocument::leftFileName() const
{
    return m_leftEdit->text();
}

QString DiffDocument::rightFileName() const
{
    return m_rightEdit->text();
}

void DiffDocument::setLeftFileName(const QString &name)
{
    setFieldText(m_leftEdit, name);
}

void DiffDocument::setRightFileName(const QString &name)
{
    setFieldText(m_rightEdit, name);
}

bool DiffDocument::readLines(const QString &fileName, QStringList &lines)
{
    // Only regular files: reading a device or a pipe to its end could wait or grow forever.
    const QFileInfo info(fileName);
    // A missing file or a directory fails isFile() as well. The limit is 512 * 1048576 = 536870912
    // bytes, and a file of exactly that size is still read.
    if (!info.isFile() || info.size() > maximumFileSize)
        return false;
    QFile file(fileName);
    // Text mode turns "\r\n" into "\n" while reading, so files that differ only in these line ends
    // give equal lines.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    const QString text = stream.readAll();
    // "a\nb\n" gives "a", "b" and "". Splitting an empty text would give one empty line, hence the
    // separate case. On the failing paths above, lines is left as it was.
    lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    return true;
}

void DiffDocument::refresh()
{
    // Reads the files again, so changes made on disk since the last comparison show up.
    recompare();
}

void DiffDocument::recompare()
{
    const QString left = leftFileName();
    const QString right = rightFileName();
    if (left.isEmpty() || right.isEmpty())
        return;
    // Read into local lists first, so that a failure on the second file leaves the shown
    // comparison whole.
    QStringList leftLines;
    QStringList rightLines;
    if (!readLines(left, leftLines) || !readLines(right, rightLines))
        return;
    m_display->compare(leftLines, rightLines);
}

void DiffDocument::nextDifference()
{
    m_display->nextDifference();
}

void DiffDocument::prevDifference()
{
    m_display->prevDifference();
}

void DiffDocument::viewSideBySide()
{
    m_display->viewSideBySide();
}

void DiffDocument::viewAboveAndBelow()
{
    m_display->viewAboveAndBelow();
}

void DiffDocument::swapFiles()
{
    // The left name is saved before it is overwritten, and the one comparison waits until both
    // fields are set.
    const QString left = leftFileName();
    setLeftFileName(rightFileName());
    setRightFileName(left);
    recompare();
}

void DiffDocument::focusLeftEdit()
{
    // Focus moves before the comparison, so it changes even when recompare() returns early because
    // the other name is still empty.
    m_leftSelector->setFocus(Qt::OtherFocusReason);
    recompare();
}

void DiffDocument::focusRightEdit()
{
    m_rightSelector->setFocus(Qt::OtherFocusReason);
    recompare();
}
