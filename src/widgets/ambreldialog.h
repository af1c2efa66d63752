#pragma once

#include "widgets/ambrellineargradient.h"

#include <QCursor>
#include <QDialog>
#include <QPointer>

#include <memory>

class AmbrelFrame;
class DisclosurePanel;
class MessageBoxTitleLabel;
class QFrame;
class QPushButton;
class QVBoxLayout;

namespace KitServices {
class LayoutValue;
}

// The base of the framework's dialogs: a title of product, version and caption, a caption
// found by object name, a remembered geometry, and a fixed column of parts made on first
// request: heading, main frame, a row of up to three coded buttons, an options row and an
// extension panel the user reveals or conceals. A busy cursor is lifted while it exists.
class AmbrelDialog : public QDialog
{
    Q_OBJECT

public:
    // Button codes: a clicked coded button ends the dialog with its code.
    enum Button {
        NoButton = 0,
        Ok = 1,
        Cancel,
        Yes,
        No,
        Abort,
        Retry,
        Ignore,
        YesAll,
        NoAll,
        SaveAll,
        SaveNone,
        Install,
        Overwrite,
        AsBinary,
        AsText,
        SaveAs,
        Save,
        Close,
        Back,
        Forward,
        Prev,
        Next,
        GoTo,
        Recover,
        Discard,
        Reload = 26
    };
    // Flags ORed onto a code in a button request.
    enum ButtonFlag {
        Default = 0x100,
        Escape = 0x200,
        NoAutoDefault = 0x400,
        SkipAnswerIfTrue = 0x800,
        SkipAnswerIfFalse = 0x1000,
        Accepts = 0x2000,
        Rejects = 0x4000,
        NoResult = 0x8000
    };

    // With a geometry key the dialog opens where the last one with that key was accepted or
    // rejected; without one (or with no settings registered) it opens at the default size,
    // centred.
    explicit AmbrelDialog(QWidget *parent = nullptr,
                          const char *name = nullptr,
                          bool modal = true,
                          const char *geometryKey = nullptr,
                          const QSize &defaultSize = QSize(-1, -1),
                          Qt::WindowFlags flags = Qt::WindowFlags());
    ~AmbrelDialog() override;

    // The text of a button code ("OK", "&Yes", ...); empty for codes without a text.
    static QString buttonText(int code);

    QVBoxLayout *dialogLayout();
    QFrame *headerFrame();
    AmbrelFrame *mainFrame();
    AmbrelFrame *buttonFrame(bool withSizeGrip = false);
    AmbrelFrame *optionsButtonFrame(bool withSizeGrip = false);
    DisclosurePanel *extension();

    void createButtons(int button0, int button1 = 0, int button2 = 0, int leadingSpacing = 0);
    void createHeader(const QString &text);
    void createHeader(const QString &text, const AmbrelLinearGradient &look);
    MessageBoxTitleLabel *headerLabel() const { return m_headerLabel; }

    int buttonCount() const { return m_buttonCount; }
    int buttonCode(int position) const;
    int buttonFlags(int position) const;
    QPushButton *button(int position) const;
    int defaultIndex() const { return m_defaultIndex; }
    int escapeIndex() const { return m_escapeIndex; }
    QSize extensionSize(int index) const { return m_extensionSizes[index & 1]; }

public slots:
    void accept() override;
    void reject() override;
    virtual void toggleExtension();
    virtual void setCaption(const QString &caption);
    void buttonClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void restoreGeometry(const QSize &defaultSize);
    void storeGeometry();
    AmbrelFrame *makeButtonFrame(AmbrelFrame *&frame, bool withSizeGrip);

    QVBoxLayout *m_dialogLayout = nullptr;
    std::unique_ptr<KitServices::LayoutValue> m_geometry;
    QFrame *m_headerFrame = nullptr;
    AmbrelFrame *m_mainFrame = nullptr;
    MessageBoxTitleLabel *m_headerLabel = nullptr;
    AmbrelFrame *m_buttonFrame = nullptr;
    AmbrelFrame *m_optionsButtonFrame = nullptr;
    QSize m_extensionSizes[2];
    DisclosurePanel *m_extension = nullptr;
    int m_buttonCount = 0;
    int m_buttonCodes[3] = {};
    int m_buttonFlags[3] = {};
    int m_defaultIndex = -1;
    int m_escapeIndex = -1;
    QPushButton *m_buttons[3] = {};
    bool m_cursorTaken = false;
    QCursor m_savedCursor;
};
