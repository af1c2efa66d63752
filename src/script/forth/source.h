#pragma once

#include <QString>

class ForthInterpreter;

// An input source of the Forth interpreter: one line of ASCII text at a time in a fixed
// buffer of 256 bytes, ending in a 0 byte, so a line holds at most 255 characters. A longer
// line is cut to fit and marked, and the interpreter refuses a marked line with an error
// rather than run part of it.
class Source
{
public:
    static constexpr int BufferSize = 256;
    static constexpr int MaximumLineLength = BufferSize - 1;

    Source();
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    // Loads the next line into the buffer; false when there is none.
    virtual bool refill(ForthInterpreter *interpreter) = 0;
    virtual ~Source();

    // The parse offset reached in the line.
    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    int line() const { return m_line; }
    void setLine(int line) { m_line = line; }
    // A null text by default.
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // The byte at an offset of the line; 0 at its end and anywhere outside the buffer.
    char byteAt(qint64 offset) const;
    // The line as it stands in the buffer.
    QByteArray lineBytes() const;
    // Whether the line held more than MaximumLineLength characters and was cut.
    bool isLineCut() const { return m_lineCut; }

protected:
    // Copies the text into the buffer: ASCII characters as they are, a 0 character as a blank
    // (so it cannot end the line early), and every other character as a byte that separates
    // words like a blank. The text is cut after MaximumLineLength characters and marked.
    void loadLine(const QString &text);

private:
    qint32 m_position = 0;
    qint32 m_line = 0;
    QString m_name;
    char m_buffer[BufferSize] = {};
    bool m_lineCut = false;
};
