#pragma once

#include "widgets/ambreldialog.h"

#include <memory>

class AmbrelWizardPrivate;
class Q3HBoxLayout;

// A dialog that leads through a sequence of pages with Back, Next, Finish and Cancel. Pages
// marked as not appropriate are skipped, and each page decides whether Back, Next and Finish
// are offered on it. A page widget that is deleted, or taken out of the page stack, leaves the
// wizard by itself.
class AmbrelWizard : public AmbrelDialog
{
    Q_OBJECT

public:
    explicit AmbrelWizard(QWidget *parent = nullptr,
                          const char *name = nullptr,
                          bool modal = true,
                          const char *geometryKey = nullptr,
                          const QSize &defaultSize = QSize(-1, -1),
                          Qt::WindowFlags flags = Qt::WindowFlags());
    ~AmbrelWizard() override;

    // Null pages and pages already in the wizard are ignored.
    virtual void addPage(QWidget *page, const QString &title);
    // An index below 0 or past the end appends.
    virtual void insertPage(QWidget *page, const QString &title, int index);
    // The page widget stays alive; when it was shown, the page before it is shown instead.
    virtual void removePage(QWidget *page);
    virtual void showPage(QWidget *page);
    // True for a page that is not in the wizard.
    virtual bool appropriate(QWidget *page) const;
    virtual void setAppropriate(QWidget *page, bool appropriate);

    // Null for an index outside the pages.
    QWidget *pageAt(int index) const;
    int pageCount() const;
    QWidget *currentPage() const;
    // The page's title; the title label follows when the page is shown.
    QString title(QWidget *page) const;
    void setTitle(QWidget *page, const QString &title);

signals:
    // Every showPage: the title of the page asked for, or a null text for a page not in the
    // wizard.
    void selected(const QString &title);

public slots:
    virtual void setBackEnabled(QWidget *page, bool enabled);
    virtual void setNextEnabled(QWidget *page, bool enabled);
    virtual void setFinishEnabled(QWidget *page, bool enabled);
    // Kept for callers of the older interface; it does nothing.
    virtual void setFinish(QWidget *page, bool finish);
    virtual void back();
    virtual void next();

protected:
    virtual void arrangeButtons();
    virtual void refreshButtons();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void focusFirstField();
    void updateDefaultButton();

    std::unique_ptr<AmbrelWizardPrivate> d;
    Q3HBoxLayout *m_headingLayout = nullptr;
};
