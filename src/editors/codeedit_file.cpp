// The code editor's files: reading a file with its codec, byte-order mark and line endings;
// saving whole or not at all, with backups and write protection; the auto-recovery copy of
// unsaved changes; the file name and the small operations on the document as a whole. What
// needs no widget is in editcore: textcodecs.h, textfilecoding.h, documentfile.h and
// autorecoveryfile.h.

#include "editcore/autorecoveryfile.h"
#include "editcore/codeedittransaction.h"
#include "editcore/debuggerservice.h"
#include "editcore/documentfile.h"
#include "editcore/languagesettings.h"
#include "editcore/syntaxhighlighter.h"
#include "editcore/textcodecs.h"
#include "editcore/textfilecoding.h"
#include "editcore/textlinesource.h"
#include "editors/codeedit.h"
#include "editors/editorbookmarkmarks.h"
#include "editors/editorfiledialogs.h"
#include "editors/editormainwindow.h"
#include "editors/editorsavenotices.h"
#include "foundation/lockfile.h"
#include "foundation/service.h"
#include "foundation/textutils.h"
#include "foundation/trace.h"
#include "output/bookmark.h"
#include "output/diff/diffdialog.h"
#include "output/historymanager.h"
#include "projects/ambrelcheckedfile.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/userdirectories.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextCodec>
#include <QTextStream>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

bool fileBoolOption(int position, bool fallback)
{
    const EnvironmentPropertyValue *option = environmentOption(position);
    return option ? option->toBool() : fallback;
}

int fileIntOption(int position, int fallback)
{
    const EnvironmentPropertyValue *option = environmentOption(position);
    return option ? option->toInt() : fallback;
}

QString fileTextOption(int position, const QString &fallback)
{
    const EnvironmentPropertyValue *option = environmentOption(position);
    return option ? option->effectiveText() : fallback;
}

int configuredLineEnding()
{
    return std::clamp(
            fileIntOption(EnvironmentOption::EditorDefaultLineEnding, TextFileCoding::Lf), 0, 2);
}

TextFileCoding::ReadOptions readOptions(const QString &codecName)
{
    TextFileCoding::ReadOptions options;
    options.codecName = codecName;
    options.detectEncoding = fileBoolOption(EnvironmentOption::EditorDetectEncoding, true);
    options.defaultEncoding
            = fileTextOption(EnvironmentOption::EditorDefaultEncoding, QStringLiteral("Default"));
    options.configuredLineEnding = configuredLineEnding();
    return options;
}

// A box message from the program's own format and outside texts: the texts are escaped and
// the format's line breaks shown as such.
QString boxMessage(const QString &format, const QStringList &texts)
{
    return MessageText::compose(format, texts).replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

int critical(const QString &heading, const QString &text)
{
    return AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                                   QApplication::activeWindow(),
                                   QString(),
                                   heading,
                                   boxMessage(QStringLiteral("%1"), {text}),
                                   AmbrelDialog::Ok | AmbrelDialog::Default);
}

bool traceFileWriting()
{
    return (traceLevelMask & 0x80) != 0;
}

// The most line records a file read a line at a time may have: what three quarters of the
// memory the system has free holds (a record and its share of spare room each).
qint64 lineRecordLimit()
{
    qint64 available = 0;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : meminfo.readAll().split('\n')) {
            if (line.startsWith("MemAvailable:"))
                available = line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    if (available <= 0)
        available = qint64(::sysconf(_SC_AVPHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    const qint64 perLine = qint64(sizeof(CodeEditLine)) * 9 / 8;
    // Qt's containers index lines with an int.
    return qMin<qint64>(available / 4 * 3 / perLine, INT_MAX / 2);
}

// Encodes the document's lines; untouched lines of a source in the writing codec are copied
// as they are. False, with a reason, when a source's bytes could not be read.
bool encodeDocumentLines(const CodeEditLineList &lines,
                         TextFileCoding::LineEncoder &encoder,
                         int codecMib,
                         QString *reason)
{
    const TextLineSource *source = lines.source();
    if (source && !source->store().intact(reason))
        return false;
    const bool copied = source && source->mibEnum() == codecMib;
    QByteArray bytes;
    for (int i = 0; i < lines.count(); ++i) {
        qint64 offset = 0;
        int length = 0;
        if (copied && lines.originalBytes(i, &offset, &length)) {
            if (!source->bytes(offset, length, bytes)) {
                *reason = QStringLiteral("the file became shorter on disk while it was open");
                return false;
            }
            encoder.addEncodedLine(bytes);
        } else {
            encoder.addLine(lines.lineText(i));
        }
    }
    return true;
}

// Whether a held line reads back the same from a file written with the encoding, so that the
// written file can serve as the document's source afterwards.
bool readsBackAlike(const QString &text, TextLineSource::Encoding encoding)
{
    for (int k = 0; k < text.size(); ++k) {
        const QChar c = text.at(k);
        if (c == QLatin1Char('\r') || (encoding == TextLineSource::Latin1 && c.unicode() > 0xff))
            return false;
        if (c.isHighSurrogate() && k + 1 < text.size() && text.at(k + 1).isLowSurrogate())
            ++k;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

quint64 newestSerial(const CodeEditModel &model)
{
    return model.undoList().isEmpty() ? 0 : model.undoList().first()->serial();
}

} // namespace

qint64 CodeEdit::lazyReadThreshold = qint64(8) << 20;
qint64 CodeEdit::savePieceSize = qint64(4) << 20;
int CodeEdit::saveProgressDelay = 100;

// File name --------------------------------------------------------------------------------

void CodeEdit::setFileName(const Path &file, bool named)
{
    Path corrected(file.toString());
    if (!corrected.isEmpty())
        corrected.correctCase();
    m_filePath = corrected;
    m_named = named;
    setWindowTitle(captionText(m_filePath.fileName()));
    m_cFamily = LanguageSettings::languageForSuffix(m_filePath.extension(false))
                == LanguageSettings::CAndCpp;
    // The highlighter by the full file name, else by the extension; also the document's lexer.
    // It comes first, so that the language settings hand it their word list.
    setSyntaxHighlighter(SyntaxHighlighter::highlighterForFile(m_filePath.toString()));
    applyLanguageSettings();
    update();
}

void CodeEdit::setText(const QString &text)
{
    m_model->setText(text);
}

void CodeEdit::setText(const QStringList &lines)
{
    m_model->setLines(lines);
}

// Reading ----------------------------------------------------------------------------------

QStringList CodeEdit::textCodecNames(bool withDefault, bool withGroups)
{
    return TextCodecs::textCodecNames(withDefault, withGroups);
}

bool CodeEdit::load(const Path &file, const QString &codecName)
{
    m_codecName = codecName.isEmpty() ? QStringLiteral("Default") : codecName;
    return loadFile(file);
}

bool CodeEdit::loadFile(const Path &file)
{
    const bool read = readFile(file);
    applyBookmarkMarks();
    return read;
}

bool CodeEdit::readFile(const Path &file)
{
    m_lastModified = false;
    const QString path = file.toString();
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        const QString text = QStringLiteral("Can't open %1 for reading").arg(path);
        emit message(text);
        critical(QStringLiteral("Can't read file"), text);
        return false;
    }
    // Another environment that has the file locked is writing it.
    if (!lockFileHandle(input)) {
        const QString text = QStringLiteral("Can't lock %1 for reading").arg(path);
        emit message(text);
        critical(QStringLiteral("Can't lock file"), text);
        return false;
    }
    unlockFileHandle(input);
    // A large file in UTF-8 or ISO 8859-1 stays on disk: its lines are found with one scan
    // and each is decoded when it is first shown or changed.
    std::optional<TextLinesRead> lazy;
    if (input.size() >= lazyReadThreshold) {
        QString reason;
        const std::shared_ptr<FileByteStore> store = FileByteStore::open(path, &reason);
        TextLinesRead read;
        if (store)
            read = ::readTextLines(store, readOptions(m_codecName), lineRecordLimit());
        QString text;
        if (!store) {
            text = QStringLiteral("Can't read %1 (%2)").arg(path, reason);
        } else if (read.status == TextLinesRead::TooManyLines) {
            text = QStringLiteral("%1 is too large to edit as text: it holds %2 bytes, and its "
                                  "lines need more memory than this machine has free")
                           .arg(path)
                           .arg(input.size());
        } else if (read.status == TextLinesRead::LineTooLong) {
            text = QStringLiteral("%1 is too large to edit as text: it holds %2 bytes, and one "
                                  "of its lines is longer than the %3 MiB that the code editor "
                                  "holds in one line")
                           .arg(path)
                           .arg(input.size())
                           .arg(TextLineScan::LongestLine >> 20);
        } else if (read.status == TextLinesRead::Unreadable) {
            text = QStringLiteral("Can't read %1 (it became shorter while it was read)").arg(path);
        }
        if (!text.isEmpty()) {
            emit message(text);
            critical(QStringLiteral("Can't read file"), text);
            return false;
        }
        if (read.status == TextLinesRead::Read)
            lazy = std::move(read);
    }
    // A text whose encoding needs it decoded whole, that cannot be loaded within bounded
    // memory (the bytes, the decoded text and its lines are held at once), is refused before
    // a byte is read and the document emptied.
    if (!lazy && input.size() > maximumFileSize) {
        const QString text = QStringLiteral("%1 is too large to edit as text: it holds %2 bytes, "
                                            "and the code editor loads at most %3 MiB (%4 "
                                            "bytes) within bounded memory in its encoding or "
                                            "with its line endings")
                                     .arg(path)
                                     .arg(input.size())
                                     .arg(maximumFileSize >> 20)
                                     .arg(maximumFileSize);
        emit message(text);
        critical(QStringLiteral("Can't read file"), text);
        return false;
    }

    setFileName(file, true);
    fileTime = QFileInfo(input).lastModified();
    // What is read is what is stamped: a write that comes after shows as a change.
    m_diskStamp = DiskStamp::ofDescriptor(input.handle());
    m_answeredStamp = m_diskStamp;
    setModState(DocumentFile::isWritable(file.toString()) ? Modifiable : ReadOnly, true);

    m_model->deselect();
    m_model->clearUndoHistory();
    m_model->setLines(QStringList());
    m_model->resetModified();
    m_undecodable = 0;

    TextFileCoding::DecodedText decoded;
    if (lazy) {
        m_fileSize = int(qMin<qint64>(input.size(), INT_MAX));
        input.close();
        decoded.codecName = lazy->codecName;
        decoded.byteOrderMark = lazy->byteOrderMark;
        decoded.lineEnding = lazy->lineEnding;
        decoded.inconsistentLineEndings = lazy->inconsistentLineEndings;
        decoded.undecodable = lazy->undecodable;
        m_model->setSourceLines(std::move(lazy->source), std::move(lazy->lines));
    } else {
        const QByteArray bytes = input.readAll();
        input.close();
        decoded = TextFileCoding::decode(bytes, readOptions(m_codecName));
        if (!decoded.codec)
            return false;
        m_fileSize = bytes.size();
        m_model->setLines(std::move(decoded.lines));
    }
    m_codecName = decoded.codecName;
    m_byteOrderMark = decoded.byteOrderMark;
    m_lineEnding = decoded.lineEnding;
    m_model->setCaretPosition({0, 0});
    m_savedOnce = true;

    if (decoded.inconsistentLineEndings) {
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                nullptr,
                QStringLiteral("Code Editor"),
                QStringLiteral("Inconsistent line endings"),
                boxMessage(QStringLiteral("This file %1 has inconsistent line endings; all line "
                                          "endings have been changed to native line endings"),
                           {file.filePath()}),
                AmbrelDialog::Ok | AmbrelDialog::Default);
        m_model->setForcedModified(true);
    }
    if (decoded.undecodable > 0) {
        // The bytes are shown as replacement characters; saving asks before it writes them
        // so (confirmUndecodableSave), and the status line says why the text looks wrong.
        m_undecodable = decoded.undecodable;
        const QString text = QStringLiteral("%1 has bytes that the encoding '%2' cannot read")
                                     .arg(path, m_codecName);
        emit message(text);
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                nullptr,
                QStringLiteral("Code Editor"),
                QStringLiteral("Unreadable characters"),
                boxMessage(QStringLiteral("The file %1 has %2 byte sequences that the encoding "
                                          "'%3' cannot read. They are shown as replacement "
                                          "characters.\n\nOpen the file again with the right "
                                          "encoding to see them; saving it as it is replaces "
                                          "them for good."),
                           {path, QString::number(decoded.undecodable), m_codecName}),
                AmbrelDialog::Ok | AmbrelDialog::Default);
    }
    updateAutoRecovery();

    offerAutoRecovery();

    forgetCodeModelRequest();
    if (hasFocus())
        refreshSkippedRanges();
    m_model->requestFullRepaint();
    emit finished();
    return true;
}

void CodeEdit::offerAutoRecovery()
{
    const QString store = autoRecoveryDirectory();
    const QString name = autoRecoveryFileName(m_filePath);
    if (!QFileInfo(name).exists() || !AutoRecoveryFile::isOwnFolder(store))
        return;
    auto recovery = std::make_unique<AutoRecoveryFile>();
    // Locked: another running environment has this file open and is keeping its copy.
    if (!recovery->open(name, false))
        return;
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            this,
            QString(),
            QStringLiteral("Recover File"),
            boxMessage(QStringLiteral("An unsaved version of %1 from another session has been "
                                      "found.\n\nDo you want to recover this file or discard the "
                                      "changes?"),
                       {m_filePath.toString()}),
            AmbrelDialog::Recover | AmbrelDialog::Default,
            AmbrelDialog::Discard);
    if (answer == AmbrelDialog::Discard) {
        recovery->remove(store);
        return;
    }
    if (answer != AmbrelDialog::Recover)
        return; // closing the copy leaves it for another time
    TextFileCoding::ReadOptions options;
    options.codecName = QStringLiteral("UTF-8");
    const TextFileCoding::DecodedText copy = TextFileCoding::decode(recovery->readAll(), options);
    m_autoRecovery = std::move(recovery);
    const int changes = m_model->modificationCount();
    // One undoable change, so that undo returns to the text on disk.
    m_model->replaceContents(copy.lines.join(QLatin1Char('\n')), true);
    if (m_model->modificationCount() == changes) {
        // The document refused the change (a read-only file): the copy stays for later.
        m_autoRecovery->close();
        m_autoRecovery.reset();
        return;
    }
    m_autoRecoverySnapshot = newestSerial(*m_model);
}

void CodeEdit::setTextCodecByIndex(int index)
{
    const QStringList names = TextCodecs::textCodecNames(false, false);
    if (index >= 0 && index < names.size())
        m_codecName = names.at(index);
}

void CodeEdit::setLineEndingCRLF()
{
    m_lineEnding = TextFileCoding::CrLf;
}

void CodeEdit::setLineEndingLF()
{
    m_lineEnding = TextFileCoding::Lf;
}

void CodeEdit::setLineEndingCR()
{
    m_lineEnding = TextFileCoding::Cr;
}

QStringList CodeEdit::readTextLines(const Path &path)
{
    QFile file(path.toString());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringList();
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForLocale());
    const QString text = stream.readAll();
    if (text.isEmpty())
        return QStringList();
    return text.split(QLatin1Char('\n'));
}

// Writing ----------------------------------------------------------------------------------

QTextCodec *CodeEdit::writingCodec(QString *name) const
{
    QString codecName = m_codecName;
    if (codecName.isEmpty() || codecName == QLatin1String("Default")) {
        const QString option = fileTextOption(EnvironmentOption::EditorDefaultEncoding,
                                              QStringLiteral("Default"));
        if (!option.isEmpty() && option != QLatin1String("Default"))
            codecName = option;
    }
    if (name)
        *name = codecName.isEmpty() ? QStringLiteral("Default") : codecName;
    return TextCodecs::codecOrLocale(codecName);
}

QTextCodec *CodeEdit::savingCodec()
{
    if (m_lineEnding == TextFileCoding::Undetermined)
        m_lineEnding = configuredLineEnding();
    QTextCodec *codec = writingCodec();
    return codec ? codec : QTextCodec::codecForMib(106);
}

QByteArray CodeEdit::encodedDocument(QString *reason)
{
    QTextCodec *codec = savingCodec();
    TextFileCoding::LineEncoder encoder(codec, m_byteOrderMark, m_lineEnding);
    QString failure;
    if (!encodeDocumentLines(m_model->lines(), encoder, codec->mibEnum(), &failure)) {
        if (reason)
            *reason = failure;
        return QByteArray();
    }
    return encoder.finish();
}

QByteArray CodeEdit::recoveryBytes() const
{
    TextFileCoding::LineEncoder encoder(
            QTextCodec::codecForMib(106), TextFileCoding::Utf8Mark, TextFileCoding::Lf);
    QString reason;
    // A source that can no longer be read leaves the copy as it was.
    if (!encodeDocumentLines(m_model->lines(), encoder, 106, &reason))
        return QByteArray();
    return encoder.finish();
}

bool CodeEdit::canEncodeDocument(bool ask)
{
    QString name;
    QTextCodec *codec = writingCodec(&name);
    if (!codec)
        return true;
    bool encodable = true;
    const CodeEditLineList &lines = m_model->lines();
    if (codec->mibEnum() == 1013 || codec->mibEnum() == 1014 || codec->mibEnum() == 1015) {
        // UTF-16 writes every text, lone surrogates included.
    } else if (codec->mibEnum() == 106) {
        // UTF-8 writes every text but a lone surrogate; an untouched line decoded from the
        // file has none.
        for (int i = lines.nextTextLine(0); i < lines.count() && encodable;
             i = lines.nextTextLine(i + 1)) {
            const QString text = lines.lineText(i);
            for (int k = 0; k < text.size(); ++k) {
                const QChar c = text.at(k);
                if (c.isHighSurrogate() && k + 1 < text.size() && text.at(k + 1).isLowSurrogate())
                    ++k;
                else if (c.isSurrogate())
                    encodable = false;
            }
        }
    } else {
        TextFileCoding::LineEncoder encoder(codec, TextFileCoding::NoMark, TextFileCoding::Lf);
        // Untouched lines of a file in the codec itself write back as they were read.
        const bool same = lines.source() && lines.source()->mibEnum() == codec->mibEnum();
        for (int i = same ? lines.nextTextLine(0) : 0; i < lines.count();
             i = same ? lines.nextTextLine(i + 1) : i + 1) {
            encoder.addLine(lines.lineText(i));
            // Only the count is wanted: the bytes go as they are made.
            if (encoder.bufferedSize() >= savePieceSize)
                encoder.finish();
        }
        encoder.finish();
        encodable = encoder.unencodable() == 0;
    }
    if (encodable)
        return true;
    if (!ask)
        return false;
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            QApplication::activeWindow(),
            QString(),
            QStringLiteral("Possible loss when encoding document"),
            boxMessage(QStringLiteral("This document contains characters that cannot be "
                                      "represented using the encoding '%1'.\n\nDo you want to "
                                      "save the document anyway?"),
                       {name}),
            AmbrelDialog::Save,
            AmbrelDialog::Cancel | AmbrelDialog::Default | AmbrelDialog::Escape);
    return answer == AmbrelDialog::Save;
}

bool CodeEdit::confirmUndecodableSave()
{
    if (m_undecodable <= 0)
        return true;
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            QApplication::activeWindow(),
            QString(),
            QStringLiteral("Unreadable characters will be replaced"),
            boxMessage(QStringLiteral("%1 had byte sequences that the encoding '%2' could not "
                                      "read. Saving writes replacement characters in their "
                                      "place, and the original bytes are lost.\n\nDo you want "
                                      "to save the document anyway?"),
                       {m_filePath.toString(), m_codecName}),
            AmbrelDialog::Save,
            AmbrelDialog::Cancel | AmbrelDialog::Default | AmbrelDialog::Escape);
    return answer == AmbrelDialog::Save;
}

bool CodeEdit::writeFile(const Path &target, int generations)
{
    // The window repaints while a save writes: nothing else writes meanwhile.
    if (m_writing)
        return false;
    // The save-time conversions by the options, each an undoable step.
    const int top = m_model->topLine();
    const CodeBufferPosition caretBefore = m_model->caret();
    if (fileBoolOption(EnvironmentOption::EditorRemoveTrailingWhitespace, false))
        deleteTrailingWhitespace();
    const int tabs = fileIntOption(EnvironmentOption::EditorTabsOnSave, 0);
    if (tabs == 1 || tabs == 2) {
        CodeEditBatch batch(*m_model,
                            0,
                            tabs == 1 ? CodeEditTransaction::Untabify
                                      : CodeEditTransaction::Tabify);
        CodeEditLineList &lines = m_model->lines();
        for (int i = 0; i < lines.count(); ++i) {
            const QString old = lines.lineText(i);
            const QString converted
                    = tabs == 1 ? TextFileCoding::untabified(old, m_model->tabSize())
                                : TextFileCoding::withTabbedIndentation(old, m_model->tabSize());
            if (converted != old)
                m_model->replaceText({i, 0}, old, converted);
        }
        m_model->setTopLine(top);
        m_model->setCaretPosition(caretBefore);
        batch.end();
    }

    // A document read a line at a time takes its untouched lines from its file, and after the
    // save from the file written (a file written in place no longer holds the old bytes). A
    // save whose file could not serve so holds every line first.
    CodeEditLineList &lines = m_model->lines();
    if (const TextLineSource *source = lines.source()) {
        QString reason;
        if (!source->store().intact(&reason)) {
            warning(QStringLiteral("Can't write file"),
                    QStringLiteral("Can't write %1 (%2); the file on disk was left as it was.")
                            .arg(target.toString(), reason));
            return false;
        }
        QTextCodec *codec = writingCodec();
        TextLineSource::Encoding encoding = TextLineSource::Utf8;
        bool servable = codec && TextLineSource::encodingForMib(codec->mibEnum(), &encoding)
                        && m_lineEnding != TextFileCoding::Cr
                        && (m_byteOrderMark == TextFileCoding::NoMark
                            || (m_byteOrderMark == TextFileCoding::Utf8Mark
                                && encoding == TextLineSource::Utf8));
        for (int i = lines.nextTextLine(0); servable && i < lines.count();
             i = lines.nextTextLine(i + 1))
            servable = readsBackAlike(lines.record(i)->text, encoding);
        if (!servable)
            lines.loadAll();
    }
    // The document is encoded and written a piece at a time: a file of any size that opened
    // saves without its whole text in memory at once. The window repaints between pieces and
    // the status bar shows how far the save is.
    QTextCodec *codec = savingCodec();
    TextFileCoding::LineEncoder encoder(codec, m_byteOrderMark, m_lineEnding);
    const TextLineSource *source = lines.source();
    const bool copied = source && source->mibEnum() == codec->mibEnum();
    // Where the file's own line endings are the ones written, its untouched lines go as whole
    // ranges of it, copied by the system without passing through the editor.
    const bool ranges = copied && source->endsLinesWith(m_lineEnding);
    const int count = lines.count();
    const qint64 endingLength = m_lineEnding == TextFileCoding::CrLf ? 2 : 1;
    const QString shownName = target.fileName();
    int next = 0;
    bool finished = false;
    QElapsedTimer clock;
    clock.start();
    qint64 paintedAt = 0;
    int shownPercent = -1;
    QByteArray original;
    const auto produce = [&](DocumentFile::Piece &piece, QString *reason) {
        if (finished)
            return true;
        qint64 offset = 0;
        int length = 0;
        while (next < count && encoder.bufferedSize() < savePieceSize) {
            qint64 spanOffset = 0;
            qint64 spanLength = 0;
            const int span
                    = ranges ? lines.sourceSpan(next, savePieceSize, &spanOffset, &spanLength) : 0;
            if (span > 0) {
                encoder.addLineWrittenAfter();
                piece.store = &source->store();
                piece.offset = spanOffset;
                piece.count = spanLength;
                next += span;
                break;
            }
            if (copied && !ranges && lines.originalBytes(next, &offset, &length)) {
                // A run of untouched lines that lie one after the other in the file, their
                // line endings as written, is copied with one read.
                qint64 end = offset + length;
                qint64 nextOffset = 0;
                int nextLength = 0;
                while (next + 1 < count && end - offset < savePieceSize
                       && lines.originalBytes(next + 1, &nextOffset, &nextLength)
                       && nextOffset == end + endingLength) {
                    end = nextOffset + nextLength;
                    ++next;
                }
                if (!source->bytes(offset, int(end - offset), original)) {
                    *reason = QStringLiteral("the file became shorter on disk while it was open");
                    return false;
                }
                encoder.addEncodedLine(original);
            } else {
                encoder.addLine(lines.lineText(next));
            }
            ++next;
        }
        piece.bytes = encoder.finish();
        finished = next >= count;
        // The window repaints every few pieces, often enough to look alive, and a save that
        // takes a while says how far it is.
        const qint64 now = clock.elapsed();
        const bool showing = now >= saveProgressDelay;
        if ((showing && shownPercent < 0) || now - paintedAt >= 40) {
            paintedAt = now;
            const int percent = count > 0 ? int(qint64(next) * 100 / count) : 100;
            if (showing && percent != shownPercent) {
                shownPercent = percent;
                emit message(QStringLiteral("Saving %1: %2%").arg(shownName).arg(percent));
            }
            // Paints and the window system's requests, never the user's keys or clicks.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return true;
    };
    if (traceFileWriting()) {
        traceMessage(
                nullptr, 1, "Writing %s to file", QFile::encodeName(target.toString()).constData());
    }
    // The window also repaints while the disk takes the last of the file, once the save has
    // run long enough to be seen.
    const auto whileFlushing = [&clock] {
        if (clock.elapsed() >= 40)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_writing = true;
    const DocumentFile::WriteResult result
            = DocumentFile::write(target.toString(), produce, generations, copied, whileFlushing);
    m_writing = false;
    // The progress leaves the status bar with the save.
    if (shownPercent >= 0)
        emit message(QString());
    if (!result.ok()) {
        const QString path = target.toString();
        QString text;
        if (result.status == DocumentFile::WriteResult::OpenFailed) {
            text = QStringLiteral("Can't open %1 for writing").arg(path);
        } else {
            text = QStringLiteral("Can't write %1 (%2); the file on disk was left as it was.")
                           .arg(path, result.reason);
            if (!result.keptCopy.isEmpty()) {
                text = QStringLiteral("Can't write %1 (%2); its former contents are kept in %3.")
                               .arg(path, result.reason, result.keptCopy);
            }
        }
        warning(QStringLiteral("Can't write file"), text);
        return false;
    }
    m_fileSize = int(qMin<qint64>(result.written, std::numeric_limits<int>::max()));
    if (traceFileWriting()) {
        // Counts only: a trace never holds what the user wrote.
        traceMessage(nullptr,
                     1,
                     "Write complete (%d lines written, %lld bytes)",
                     m_model->lineCount(),
                     static_cast<long long>(result.written));
    }
    return true;
}

void CodeEdit::rebaseOnSavedFile()
{
    CodeEditLineList &lines = m_model->lines();
    if (!lines.source())
        return;
    TextLineSource::Encoding encoding = TextLineSource::Utf8;
    QTextCodec *codec = writingCodec();
    QString reason;
    const std::shared_ptr<FileByteStore> store
            = FileByteStore::open(m_filePath.toString(), &reason);
    if (store && codec && TextLineSource::encodingForMib(codec->mibEnum(), &encoding)) {
        const qint64 start = m_byteOrderMark == TextFileCoding::Utf8Mark ? 3 : 0;
        // Where the lines went is known from what was written; a file whose lengths do not
        // add up to it is read to find them.
        if (lines.rebaseOnWritten(std::make_shared<TextLineSource>(store, encoding, m_lineEnding),
                                  start))
            return;
        const TextLineScan scan
                = scanTextLines(*store, start, false, qint64(lines.count()) + 1, false);
        const qint64 crLf = m_lineEnding == TextFileCoding::CrLf ? lines.count() - 1 : 0;
        if (scan.complete && !scan.loneCarriageReturn && scan.crLfEndings == crLf
            && scan.lineCount == lines.count()
            && lines.rebase(std::make_shared<TextLineSource>(store, encoding, m_lineEnding),
                            start)) {
            return;
        }
    }
    // Another program changed the file already: the old source still holds the lines when
    // the save renamed a new file into place.
    lines.loadAll();
}

void CodeEdit::finishSave()
{
    rebaseOnSavedFile();
    m_savedOnce = true;
    m_undecodable = 0;
    m_filePath.refresh();
    fileTime = m_filePath.lastModified();
    m_diskStamp = DiskStamp::of(m_filePath.toString());
    m_answeredStamp = m_diskStamp;
    m_model->resetModified();
    setModState(Modifiable, true);
    forgetCodeModelRequest();
    update();
}

bool CodeEdit::save()
{
    if (m_writing)
        return false;
    if (!m_named)
        return saveAs();
    if (!confirmDiskChangeBeforeSave())
        return false;
    if (!canEncodeDocument(true) || !confirmUndecodableSave())
        return false;
    while (m_filePath.exists() && !DocumentFile::isWritable(m_filePath.toString())) {
        const int answer = AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                this,
                QString(),
                QStringLiteral("File is write protected"),
                boxMessage(QStringLiteral("The file %1 cannot be saved because it is "
                                          "write-protected.\n\nYou can either save the file in a "
                                          "different location, or you can attempt to\nremove the "
                                          "write-protection and overwrite the file in its "
                                          "current location."),
                           {m_filePath.toString()}),
                AmbrelDialog::SaveAs | AmbrelDialog::Default,
                AmbrelDialog::Overwrite,
                AmbrelDialog::Cancel | AmbrelDialog::Escape);
        if (answer == AmbrelDialog::SaveAs)
            return saveAs();
        if (answer != AmbrelDialog::Overwrite)
            return false;
        // Overwrite only ever adds the write permission: toggling a file that has it but
        // still cannot be written (another owner) would take it away.
        if (QFileInfo(m_filePath.toString()).permission(QFileDevice::WriteOwner))
            continue;
        toggleReadOnly();
    }
    if (!writeFile(m_filePath, backupGenerations()))
        return false;
    finishSave();
    Service<EditorSaveNotices>::get().fileSaved(m_filePath);
    emit saved(this);
    emit finished();
    return true;
}

// Files changed outside ----------------------------------------------------------------------

int CodeEdit::askAboutChangedFile()
{
    return AmbrelMessageBox::popup(
                   AmbrelMessageBox::Warning,
                   this,
                   QString(),
                   QStringLiteral("File changed on disk"),
                   boxMessage(isModified()
                                      ? QStringLiteral(
                                              "%1 has been changed by another program, and the "
                                              "editor holds changes that are not saved.\n\n"
                                              "Reload the file and lose the editor's changes, "
                                              "overwrite the file with the editor's text, or "
                                              "cancel and leave both as they are?")
                                      : QStringLiteral(
                                              "%1 has been changed by another program.\n\n"
                                              "Reload the file, overwrite it with the editor's "
                                              "text, or cancel and leave both as they are?"),
                              {m_filePath.toString()}),
                   AmbrelDialog::Reload,
                   AmbrelDialog::Overwrite,
                   AmbrelDialog::Cancel | AmbrelDialog::Default | AmbrelDialog::Escape)
           & 0xff;
}

bool CodeEdit::confirmDiskChangeBeforeSave()
{
    const DiskStamp now = DiskStamp::of(m_filePath.toString());
    const DiskStamp::Change change = m_diskStamp.changeTo(now);
    // A deletion the user was already told about: the save writes the file again.
    if (change == DiskStamp::Unchanged || (change == DiskStamp::Deleted && now == m_answeredStamp))
        return true;
    QPointer<CodeEdit> guard(this);
    m_askingAboutDisk = true;
    m_answeredStamp = now;
    int answer = AmbrelDialog::Cancel;
    if (change == DiskStamp::Deleted) {
        answer = AmbrelMessageBox::popup(
                         AmbrelMessageBox::Warning,
                         this,
                         QString(),
                         QStringLiteral("File deleted"),
                         boxMessage(QStringLiteral("%1 has been deleted or moved by another "
                                                   "program since the editor read it.\n\nDo "
                                                   "you want to save the editor's text there "
                                                   "again?"),
                                    {m_filePath.toString()}),
                         AmbrelDialog::Save | AmbrelDialog::Default,
                         AmbrelDialog::Cancel | AmbrelDialog::Escape)
                 & 0xff;
    } else {
        answer = askAboutChangedFile();
    }
    if (!guard)
        return false;
    m_askingAboutDisk = false;
    if (answer == AmbrelDialog::Reload)
        reloadFromDisk();
    return answer == AmbrelDialog::Overwrite || answer == AmbrelDialog::Save;
}

void CodeEdit::checkDiskChange()
{
    if (!m_named || m_askingAboutDisk || m_closing || m_writing)
        return;
    const DiskStamp now = DiskStamp::of(m_filePath.toString());
    const DiskStamp::Change change = m_diskStamp.changeTo(now);
    // No question twice about one state of the file.
    if (change == DiskStamp::Unchanged || now == m_answeredStamp)
        return;
    m_answeredStamp = now;
    const QString path = m_filePath.toString();
    if (change == DiskStamp::Deleted) {
        // The editor's text is now the only copy: closing must not drop it unasked.
        m_model->setForcedModified(true);
        const QString text = QStringLiteral("%1 has been deleted or moved by another program; "
                                            "the editor keeps its text")
                                     .arg(path);
        emit message(text);
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                this,
                QString(),
                QStringLiteral("File deleted"),
                boxMessage(QStringLiteral("%1 has been deleted or moved by another program.\n\n"
                                          "The editor keeps its text; save it to write the file "
                                          "again."),
                           {path}),
                AmbrelDialog::Ok | AmbrelDialog::Default);
        return;
    }
    if (!isModified() && fileBoolOption(EnvironmentOption::EditorReloadChangedFiles, true)) {
        if (reloadFromDisk())
            emit message(QStringLiteral("%1 was changed by another program and was read again")
                                 .arg(path));
        return;
    }
    QPointer<CodeEdit> guard(this);
    m_askingAboutDisk = true;
    const int answer = askAboutChangedFile();
    if (!guard)
        return;
    m_askingAboutDisk = false;
    if (answer == AmbrelDialog::Reload) {
        reloadFromDisk();
    } else if (answer == AmbrelDialog::Overwrite) {
        // The user has seen this state of the file: the save writes over it without asking
        // again, and asks anew should it change once more.
        if (DiskStamp::of(path) == now)
            m_diskStamp = now;
        save();
    }
}

bool CodeEdit::reloadFromDisk()
{
    if (!m_named)
        return false;
    const CodeBufferPosition caret = m_model->caret();
    const int top = m_model->topLine();
    const int left = m_model->leftColumn();
    if (!loadFile(m_filePath))
        return false;
    const int lastLine = std::max(0, m_model->lineCount() - 1);
    m_model->setTopLine(std::min(top, lastLine));
    m_model->setLeftColumn(left);
    m_model->setCaretPosition({std::min(caret.line, lastLine), caret.column});
    return true;
}

bool CodeEdit::saveAs()
{
    if (m_writing || !canEncodeDocument(true))
        return false;
    const QString name = askSaveFileName(QStringLiteral("Save As"), false);
    return !name.isEmpty() && saveAs(Path(name));
}

bool CodeEdit::saveCopyAs()
{
    if (!canEncodeDocument(true))
        return false;
    const QString name = askSaveFileName(QStringLiteral("Save Copy As"), true);
    return !name.isEmpty() && saveCopyAs(Path(name));
}

QString CodeEdit::askSaveFileName(const QString &caption, bool copy)
{
    for (;;) {
        const QString name = Service<EditorFileDialogs>::get().saveFileName(
                this, caption, m_named ? m_filePath.toString() : QString(), copy);
        if (name.isEmpty())
            return QString();
        const QFileInfo info(name);
        if (!info.exists() || DocumentFile::isWritable(name))
            return name;
        const int answer = AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                this,
                QString(),
                QStringLiteral("Write to read-only file"),
                boxMessage(QStringLiteral("%1\n\nThis file exists and is read-only. Please use a "
                                          "different filename."),
                           {info.absoluteFilePath()}),
                AmbrelDialog::Ok | AmbrelDialog::Default,
                AmbrelDialog::Cancel | AmbrelDialog::Escape);
        if (answer == AmbrelDialog::Cancel)
            return QString();
    }
}

bool CodeEdit::saveAs(const Path &file)
{
    if (!confirmWriteTarget(file.toString(), QIODevice::WriteOnly, true))
        return false;
    if (!confirmUndecodableSave())
        return false;
    // The editor is bound to the new name only once the file is written, so that a failed
    // write leaves it where it was.
    if (!writeFile(file, backupGenerations()))
        return false;
    setFileName(file, true);
    finishSave();
    Service<EditorSaveNotices>::get().fileSaved(m_filePath);
    emit saved(this);
    emit renamed(this);
    emit finished();
    return true;
}

bool CodeEdit::saveCopyAs(const Path &file)
{
    if (!confirmWriteTarget(file.toString(), QIODevice::WriteOnly, true))
        return false;
    if (!confirmUndecodableSave())
        return false;
    const int size = m_fileSize;
    if (!writeFile(file, 0))
        return false;
    // The size describes the editor's own file, not the copy.
    m_fileSize = size;
    forgetCodeModelRequest();
    update();
    emit saved(this);
    emit renamed(this);
    emit finished();
    return true;
}

bool CodeEdit::saveAndClose()
{
    if (!save())
        return false;
    deleteLater();
    return true;
}

void CodeEdit::toggleReadOnly()
{
    if (!m_named || !m_filePath.exists())
        return;
    // The permission change moves the file's status-change time: a stamp that was current
    // stays current, so the editor's own change is never taken for another program's.
    const bool current = DiskStamp::of(m_filePath.toString()) == m_diskStamp;
    if (DocumentFile::toggleOwnerWrite(m_filePath.toString()) && current) {
        m_diskStamp = DiskStamp::of(m_filePath.toString());
        m_answeredStamp = m_diskStamp;
    }
    refreshModState();
    emit finished();
}

void CodeEdit::warning(const QString &heading, const QString &text)
{
    emit message(text);
    critical(heading, text);
}

// Backups ------------------------------------------------------------------------------------

int CodeEdit::backupGenerations()
{
    return DocumentFile::backupGenerations();
}

void CodeEdit::setBackupGenerations(int generations)
{
    DocumentFile::setBackupGenerations(generations);
}

QString CodeEdit::backupFileName(const Path &path, int generation)
{
    return DocumentFile::backupFileName(path.toString(), generation);
}

void CodeEdit::rotateBackups(const Path &path)
{
    DocumentFile::rotateBackups(path.toString(), backupGenerations());
}

// Auto-recovery ------------------------------------------------------------------------------

QString CodeEdit::autoRecoveryDirectory()
{
    return userDataDirectory() + QLatin1String("/backups");
}

QString CodeEdit::autoRecoveryFileName(const Path &path)
{
    return AutoRecoveryFile::fileNameFor(autoRecoveryDirectory(), path.toString());
}

QString CodeEdit::autoRecoveryFileName() const
{
    return m_autoRecovery && m_autoRecovery->isOpen() ? m_autoRecovery->fileName() : QString();
}

int CodeEdit::removeExpiredAutoRecoveryFiles()
{
    const int age = fileIntOption(EnvironmentOption::EditorAutoRecoveryExpiry, 30);
    if (age > 0)
        AutoRecoveryFile::removeExpired(autoRecoveryDirectory(), age, QDateTime::currentDateTime());
    return age;
}

void CodeEdit::updateAutoRecovery()
{
    const bool modified = isModified();
    if (modified == m_lastModified)
        return;
    if (modified) {
        const int minutes = fileIntOption(EnvironmentOption::EditorAutoRecoveryInterval, 1);
        if (minutes > 0) {
            connect(&m_autoRecoveryTimer,
                    &QTimer::timeout,
                    this,
                    &CodeEdit::autoRecoveryTimeout,
                    Qt::UniqueConnection);
            m_autoRecoveryTimer.start(minutes * 60000);
        }
    } else {
        if (m_autoRecovery && m_autoRecovery->isOpen())
            m_autoRecovery->remove(autoRecoveryDirectory());
        m_autoRecovery.reset();
        m_autoRecoverySnapshot = 0;
        m_autoRecoveryTimer.stop();
    }
    m_lastModified = modified;
}

void CodeEdit::autoRecoveryTimeout()
{
    // The copy waits for the save under way (which may make it needless).
    if (m_writing) {
        m_autoRecoveryTimer.start(1000);
        return;
    }
    if (!m_autoRecovery || !m_autoRecovery->isOpen()) {
        const QString store = autoRecoveryDirectory();
        const bool saved = m_named && !m_filePath.isEmpty() && !m_filePath.isRelative();
        QString name;
        if (saved) {
            name = autoRecoveryFileName(m_filePath);
        } else {
            const QString title = m_filePath.fileName().isEmpty() ? QStringLiteral("Untitled")
                                                                  : m_filePath.fileName();
            name = AutoRecoveryFile::freeUnsavedFileName(store, title);
        }
        m_autoRecovery = std::make_unique<AutoRecoveryFile>();
        if (!AutoRecoveryFile::prepareFolder(store, name) || !m_autoRecovery->open(name, true))
            m_autoRecovery.reset();
    }
    if (m_autoRecovery) {
        const quint64 newest = newestSerial(*m_model);
        if (m_autoRecoverySnapshot == 0 || m_autoRecoverySnapshot != newest) {
            const QByteArray bytes = recoveryBytes();
            if (!bytes.isEmpty() && m_autoRecovery->replace(bytes))
                m_autoRecoverySnapshot = newest;
        }
    }
    const int minutes = fileIntOption(EnvironmentOption::EditorAutoRecoveryInterval, 1);
    if (minutes > 0 && isModified())
        m_autoRecoveryTimer.start(minutes * 60000);
}

// The document as a whole ------------------------------------------------------------------

void CodeEdit::compareToDisk()
{
    QStringList diskLines;
    QFile file(m_filePath.toString());
    if (file.open(QIODevice::ReadOnly)) {
        // Read as the editor reads it, so that only real differences show.
        diskLines = TextFileCoding::decode(file.readAll(), readOptions(m_codecName)).lines;
    }
    const QString name = m_filePath.fileName();
    DiffDialog dialog(this,
                      name + QLatin1String(" (in editor)"),
                      name + QLatin1String(" (on disk)"),
                      m_model->lines().lines(),
                      diskLines,
                      QStringLiteral("Comparing editor copy of %1 and disk copy").arg(name));
    dialog.exec();
}

void CodeEdit::insertFile()
{
    if (!m_model->okToEdit())
        return;
    const QString name
            = Service<EditorFileDialogs>::get().openFileName(this, QStringLiteral("Insert File"));
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString text = QStringLiteral("Can't open %1 for reading").arg(name);
        emit message(text);
        critical(QStringLiteral("Can't read file"), text);
        return;
    }
    // The file is read as a file the editor opens (its mark, UTF-8 or the default encoding),
    // line by line: a line ending at the very end adds no empty line.
    QStringList lines = TextFileCoding::decode(file.readAll(), readOptions(QString())).lines;
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    const QString text = lines.join(QLatin1Char('\n'));
    {
        CodeEditBatch batch(*m_model, 0, CodeEditTransaction::Paste);
        if (m_model->hasSelection())
            m_model->deleteSelection();
        if (!text.isEmpty())
            m_model->insertText(m_model->caret(), text);
    }
    if (!text.isEmpty() && m_model->editDepth() == 0)
        emit message(QStringLiteral("Inserted from file '%1'").arg(name));
}

void CodeEdit::addFileToProject(const QString &project)
{
    Service<EditorMainWindow>::get().addFileToProject(project, m_filePath);
}

void CodeEdit::applyBookmarkMarks()
{
    const QList<EditorBookmarkMarks::Mark> marks
            = Service<EditorBookmarkMarks>::get().marks(m_filePath);
    CodeEditLineList &lines = m_model->lines();
    for (int i = lines.nextFlagged(0, CodeEditLine::Marked); i < lines.count();
         i = lines.nextFlagged(i + 1, CodeEditLine::Marked))
        lines.marks(i)->flags &= ~quint32(CodeEditLine::Marked);
    for (const EditorBookmarkMarks::Mark &mark : marks) {
        CodeEditLine *record = lines.marks(mark.line);
        if (!record)
            continue;
        record->flags &= ~quint32(CodeEditLine::Marked | CodeEditLine::BookmarkFillMask);
        if (mark.color != 0) {
            record->flags |= CodeEditLine::Marked
                             | ((quint32(mark.color) << CodeEditLine::BookmarkFillShift)
                                & CodeEditLine::BookmarkFillMask);
        }
    }
    m_model->requestFullRepaint();
}

bool CodeEdit::setRunToCursorBreakpoint()
{
    DebuggerService *debugger = Service<DebuggerService>::registered();
    if (!debugger)
        return false;
    QString error;
    QString condition;
    QString location;
    return debugger->setBreakpoint(error,
                                   debuggerPath(),
                                   m_model->caret().line + 1,
                                   0,
                                   true,
                                   true,
                                   condition,
                                   location)
           != nullptr;
}

bool CodeEdit::spotlightFind(const QString &text, HistoryManager *results)
{
    if (!m_named || !m_filePath.fileName().toLower().contains(text.toLower()))
        return false;
    if (results) {
        Bookmark entry(m_filePath.toString(),
                       -1,
                       -1,
                       m_filePath.toString(),
                       1,
                       0,
                       0,
                       QStringLiteral("Open Editors"),
                       0);
        results->addVisit(entry);
    }
    return true;
}

void CodeEdit::saveAllBookmarks()
{
    HistoryManager::saveAllBookmarks();
}

QString CodeEdit::variantToText(const QVariant &value)
{
    if (value.type() == QVariant::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char('\n'));
    return value.toString();
}
