#pragma once

#include "output/bookmark.h"
#include "widgets/ambreldialog.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>

class AmbrelLineEdit;
class HistoryManager;
class Q3TextEdit;
class QComboBox;
class QDateTimeEdit;

// The (picture, name) choices of a bookmark column: the importance names for the importance
// column, the star ratings with their pictures for the rating column (index = stored value),
// none for any other column. Made once.
const QList<QPair<QPixmap, QString>> &decorationChoices(int column);

// Inserts a picture and a text into a combo box at an index (the end when negative), growing
// the box's icon size to the picture's.
void insertPictureItem(QComboBox *box, const QPixmap &picture, const QString &text, int index);

// Shows and edits the properties of one bookmark: title, address, category, importance,
// rating, channel, content and dates. With a history store, accepting stores the edited
// bookmark there under its identity; without one the dialog only shows the values.
class BookmarkEditDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    // Sets the bookmark's create date to now (and marks it set) when it has none.
    BookmarkEditDialog(HistoryManager *manager,
                       Bookmark &bookmark,
                       QWidget *parent = nullptr,
                       const char *name = nullptr);
    ~BookmarkEditDialog() override;

    // A copy of the given bookmark with the dialog's values.
    Bookmark editedBookmark() const;

    AmbrelLineEdit *titleEdit() const { return m_title; }
    AmbrelLineEdit *urlEdit() const { return m_url; }
    AmbrelLineEdit *categoryEdit() const { return m_category; }
    AmbrelLineEdit *channelEdit() const { return m_channel; }
    QComboBox *importanceBox() const { return m_importance; }
    QComboBox *ratingBox() const { return m_rating; }
    Q3TextEdit *contentEdit() const { return m_content; }
    QDateTimeEdit *createDateEdit() const { return m_createDate; }
    QDateTimeEdit *publishedDateEdit() const { return m_published; }

public slots:
    void titleTextChanged(const QString &text);
    void accept() override;

private:
    HistoryManager *m_manager = nullptr;
    Bookmark m_bookmark;
    AmbrelLineEdit *m_title = nullptr;
    AmbrelLineEdit *m_url = nullptr;
    AmbrelLineEdit *m_category = nullptr;
    QComboBox *m_importance = nullptr;
    QComboBox *m_rating = nullptr;
    AmbrelLineEdit *m_channel = nullptr;
    Q3TextEdit *m_content = nullptr;
    QDateTimeEdit *m_createDate = nullptr;
    QDateTimeEdit *m_published = nullptr;
    QDateTime m_publishedShown;
};
