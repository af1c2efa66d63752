#pragma once

#include "widgets/ambreldialog.h"

#include <QFont>

class FontDialogPrivate;
class QLineEdit;

// Chooses a font by family, style and point size, with strike-out and underline, a writing
// system and a live sample.
class FontDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    FontDialog(bool fixedPitchOnly = false,
               QWidget *parent = nullptr,
               const char *name = nullptr,
               bool modal = true,
               Qt::WindowFlags flags = Qt::WindowFlags());
    ~FontDialog() override;

    void setSelectedFont(const QFont &font);
    QFont selectedFont() const;

    FontDialogPrivate *privateData() const { return d; }

    virtual void updateFamilies();
    virtual void updateStyles();
    virtual void updateSizes();
    virtual void updateScripts();

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void fontSelected(const QFont &font);
    void fontHighlighted(const QFont &font);

public slots:
    void sizeChanged(const QString &text);
    void familyHighlighted(const QString &family);
    void familyHighlighted(int index);
    void scriptHighlighted(const QString &script);
    void scriptHighlighted(int index);
    void styleHighlighted(const QString &style);
    void sizeHighlighted(const QString &size);
    void updateSample();
    void emitSelectedFont();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void restoreStyle();
    void selectAssociated(QLineEdit *edit);
    FontDialogPrivate *d;
};

// Splits a family text such as "Adobe-Helvetica" or "Courier [Bitstream]" into its foundry
// and family, both in lower case.
void parseFontFamily(const QString &name, QString &foundry, QString &family);
