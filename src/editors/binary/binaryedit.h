#pragma once

#include "editcore/binaryeditmodel.h"
#include "editors/edit.h"
#include "foundation/path.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class Q3Action;
class QScrollBar;

// The hex editor: rows of 16 bytes with an address column, the bytes as hex digits and as
// characters. The caret stands on one hex digit or on one character; typing writes over the
// caret's byte or inserts (the shared insert mode), in hex digits or characters (the text
// column). The bytes, the caret, the undo records and the bookmarks are the model's
// (editcore/binaryeditmodel.h); this widget paints them and turns keys and the mouse into
// model calls. Files of any size: the data is read as it is shown.
class BinaryEdit : public QWidget, public Edit
{
    Q_OBJECT

public:
    // The file is read as it is shown; an empty path gives empty data.
    BinaryEdit(QWidget *parent, const char *name, Qt::WindowFlags flags, const Path &file);
    ~BinaryEdit() override;

    BinaryEditModel &model() { return m_model; }
    const BinaryEditModel &model() const { return m_model; }

    // Moves the caret to an offset (other windows show a place this way).
    void setSelection(qint64 offset);
    // Offsets painted on a cyan background in the hex column.
    void setHighlightedOffsets(const std::vector<qint64> &offsets);
    // When not 0, alternate runs of this many bytes get a shaded background.
    void setShadeBlockSize(int bytes);

    // Where a point of the widget falls: the byte's offset, the column and the digit; false
    // outside the hex and text columns.
    struct Hit
    {
        qint64 offset = 0;
        bool textColumn = false;
        int digit = 0; // 0 the high digit, 1 the low one, 2 the blank after the byte
    };
    bool hitTest(const QPoint &point, Hit *hit) const;
    // The left edge of a byte's first hex digit and of its character, for a byte of a row.
    int hexX(int byteInRow) const;
    int textX(int byteInRow) const;
    int rowHeight() const { return m_fontHeight; }
    int characterWidth() const { return m_characterWidth; }
    QScrollBar *scrollBar() const { return m_scrollBar; }
    // Shown while the widget is narrower than a whole row; its value is how many pixels the
    // columns are scrolled to the left.
    QScrollBar *horizontalScrollBar() const { return m_horizontalBar; }

    // Edit
    Path fileName() const override;
    void setModState(ModState state, bool force) override;
    bool loadFile(const Path &file) override;
    bool isModified() const override;
    bool isReadOnly() const override;
    void resetModified() override;
    bool canModify() const override { return true; }
    QString statusText() const override;
    bool close(bool alsoDelete) override;
    void setTitle(const QString &title) override;
    bool isActionEnabled(int command) const override;

    // The texts shown in the save warnings; a test can answer them instead of a person.
    static void (*warn)(QWidget *parent, const QString &title, const QString &text);

signals:
    void renamed(Edit *editor);
    void saved(Edit *editor);
    void finished();
    void editorFocused();

public slots:
    bool save() override;
    bool saveAs();
    bool saveAs(const Path &file);
    void saveAndClose();
    void setData(const QByteArray &bytes);
    void undo();
    void redo();
    void paste();
    void selectAll();
    void del();
    void deleteBack();
    void bookmarkToggle();
    void bookmarkNext();
    void bookmarkPrev();
    void bookmarkFirst();
    void bookmarkLast();
    void bookmarkClearAll();
    void scrollWindow(int rows);
    void setTopLine(int row);
    void toggleTextHex();
    void toggleReadOnly();
    void toggleOverwrite();
    void toggleExtendFile();
    void find();
    void findAddress(uint offset);
    void findNextValue(uint value);
    void findNextValue(const QString &text);
    void findNext();
    void gotoLine();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void blink();

private:
    // A key's command; false when the key has none.
    bool runKeyCommand(int key);
    // After a command: the scroll bar follows the model, the widget repaints.
    void refresh();
    void restartBlink();
    void updateRows();
    // Places both scroll bars in the contents rectangle and shows the horizontal one while a
    // row does not fit.
    void layoutScrollBars();
    // The width of a whole row, the vertical scroll bar included.
    int rowWidth() const;
    // Scrolls sideways so that the caret's cell in the typing column is in view.
    void showCaretColumn();

    BinaryEditModel m_model;
    QScrollBar *m_scrollBar = nullptr;
    QScrollBar *m_horizontalBar = nullptr;
    QTimer m_blinkTimer;
    Q3Action *m_extendFileAction = nullptr;
    Q3Action *m_textHexAction = nullptr;
    Q3Action *m_goToLineAction = nullptr;
    std::vector<qint64> m_highlighted;
    int m_shadeBlockSize = 0;
    bool m_caretShown = false;
    int m_focusCount = 0;
    int m_characterWidth = 8;
    int m_fontHeight = 16;
    int m_lineSpacing = 16;
    int m_ascent = 12;
};
