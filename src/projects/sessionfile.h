#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

// One editor of a saved session: its file, its window group and, for text editors, where the
// caret and the view stood. Read and written as the attributes of one element.
class SessionOpenFile : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int x READ x WRITE setX)
    Q_PROPERTY(int y READ y WRITE setY)
    Q_PROPERTY(int top READ top WRITE setTop)
    Q_PROPERTY(int left READ left WRITE setLeft)
    Q_PROPERTY(int selected READ selected WRITE setSelected)
    Q_PROPERTY(QString path READ path WRITE setPath)
    Q_PROPERTY(QString codecName READ codecName WRITE setCodecName)
    Q_PROPERTY(QString windowGroup READ windowGroup WRITE setWindowGroup)
    Q_PROPERTY(int useBinaryEdit READ useBinaryEdit WRITE setUseBinaryEdit)
    Q_PROPERTY(int useTextEdit READ useTextEdit WRITE setUseTextEdit)
    Q_PROPERTY(QString openedFrom READ openedFrom WRITE setOpenedFrom)

public:
    explicit SessionOpenFile(QObject *parent = nullptr);
    ~SessionOpenFile() override;

    int x() const { return m_x; }
    void setX(int x) { m_x = x; }
    int y() const { return m_y; }
    void setY(int y) { m_y = y; }
    int top() const { return m_top; }
    void setTop(int top) { m_top = top; }
    int left() const { return m_left; }
    void setLeft(int left) { m_left = left; }
    int selected() const { return m_selected; }
    void setSelected(int selected) { m_selected = selected; }
    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    QString codecName() const { return m_codecName; }
    void setCodecName(const QString &name) { m_codecName = name; }
    QString windowGroup() const { return m_windowGroup; }
    void setWindowGroup(const QString &group) { m_windowGroup = group; }
    int useBinaryEdit() const { return m_useBinaryEdit; }
    void setUseBinaryEdit(int use) { m_useBinaryEdit = use; }
    int useTextEdit() const { return m_useTextEdit; }
    void setUseTextEdit(int use) { m_useTextEdit = use; }
    QString openedFrom() const { return m_openedFrom; }
    void setOpenedFrom(const QString &path) { m_openedFrom = path; }

private:
    int m_x = 0;
    int m_y = 0;
    int m_top = 0;
    int m_left = 0;
    int m_selected = 0;
    QString m_path;
    QString m_codecName = QStringLiteral("Latin1");
    QString m_windowGroup;
    int m_useBinaryEdit = 0;
    int m_useTextEdit = 0;
    QString m_openedFrom;
};

// A window that keeps part of the session in an element of its own.
class SessionParticipant
{
public:
    virtual ~SessionParticipant();
    // Forgets the session state; called before a session file is read.
    virtual void clear() = 0;
    virtual void save(QDomDocument &document, QDomElement &element, const QString &sessionDirectory)
            = 0;
    // The element is null when the file has none for this participant.
    virtual void
    load(QDomDocument &document, const QDomElement &element, const QString &sessionDirectory)
            = 0;
};

using SessionParticipants = QMap<QString, SessionParticipant *>;

// What a session needs of the main window, which implements it: its editors and window
// groups, and opening an editor again.
class SessionWindow
{
public:
    virtual ~SessionWindow();
    // The object whose own properties are stored (its class is "AmbrelWindow").
    virtual QObject *windowObject() = 0;
    virtual QList<QObject *> editors() = 0;
    // The editor's file; empty for an editor without one.
    virtual QString editorPath(QObject *editor) = 0;
    // The group's editors in the order of its tabs when it shows tabs, else of its widgets.
    virtual QList<QObject *> groupEditors(QObject *group) = 0;
    virtual QObject *currentCodeEdit() = 0;
    // Fills what the editor kind stores: for a text editor the caret, the first line and
    // column shown, the codec, the opened-from path and useTextEdit; for a binary editor
    // useBinaryEdit.
    virtual void describeEditor(QObject *editor, SessionOpenFile *record) = 0;
    // The window group of that object name, or null.
    virtual QObject *findWindowGroup(const QString &name) = 0;
    // Opens the file as the record says: as binary, as text with its codec, caret, view and
    // opened-from path, or by its file type. The editor, or null.
    virtual QObject *openEditor(const QString &file, const SessionOpenFile &record, QObject *group)
            = 0;
    virtual void resetActiveProject() = 0;
    virtual void focusEditor(QObject *editor) = 0;
    // A stored editor's file no longer exists; it is left out. Nothing by default.
    virtual void fileMissing(const QString &file);
};

// Writes the session, whole or not at all; false when the file could not be written.
bool saveSessionFile(SessionWindow *window,
                     const SessionParticipants &participants,
                     const QString &path);
// The largest session file that is read.
constexpr qint64 maximumSessionFileSize = qint64(32) << 20;

// Reads the session and reopens its editors; false when the file cannot be read (the
// participants are cleared either way), with the reason in *error when asked for. A file that
// is not a regular file, is larger than maximumSessionFileSize or nests its elements deeper
// than the DOM can take (XmlNesting) is refused. A file that is not well-formed XML is moved
// to its ".damaged" name, so that the next save does not write over it, and what can be read
// of it is restored: true, with the notice in *error. After a clean read *error is empty.
bool loadSessionFile(SessionWindow *window,
                     const SessionParticipants &participants,
                     const QString &path,
                     QString *error = nullptr);

// How a session stores a file: relative to the session's directory when it lies in or below
// it, else absolute.
QString sessionPath(const QString &directory, const QString &file);
// The file a stored name stands for: macros expanded, a relative name taken from the session's
// directory.
QString sessionFilePath(const QString &directory, const QString &stored);

// Appends an element named after the object's class, with one attribute per stored property
// declared in fromClass and the classes derived from it (all properties when fromClass is not
// in the object's class chain).
QDomElement storeObjectProperties(QDomDocument &document,
                                  QDomNode parent,
                                  const QObject *object,
                                  const char *fromClass);
// Sets every stored property that has an attribute in the element; false, doing nothing, when
// the element is not named after the object's class.
bool restoreObjectProperties(const QDomElement &element, QObject *object);
// The text as a value of that type: "true" for a true Bool, lines for a StringList.
QVariant textToVariant(const QString &text, int type);
