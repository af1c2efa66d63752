/*
 * Builds a form over a private copy of a bookmark and hands the edited result to the history
 * store. The constructor copies the record and fills the fields from it; editedBookmark() starts
 * from that copy again and overlays what the fields hold, so members without a field survive.
 * accept() removes the stored entry by the unedited copy and then stores the new one. The two
 * choice boxes share the lists of decorationChoices(), where the position of an entry is the value
 * a bookmark keeps.
 */
#include "output/bookmarkeditdialog.h"

#include "compat/q3textedit.h"
#include "output/historymanager.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/imagecatalogue.h"
#include "widgets/messageboxtitlelabel.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QTextDocument>
#include <QUuid>

const QList<QPair<QPixmap, QString>> &decorationChoices(int column)
{
    // The order is the meaning: a box index is stored as the bookmark's importance, so "Normal"
    // has to stay at 3. The list is built on the first call and returned by reference afterwards.
    static const QList<QPair<QPixmap, QString>> importance = [] {
        QList<QPair<QPixmap, QString>> choices;
        for (const char *name : {"Unrated", "Lowest", "Low", "Normal", "High", "Highest"})
            choices.append({QPixmap(), QString::fromLatin1(name)});
        return choices;
    }();
    static const QList<QPair<QPixmap, QString>> rating = [] {
        // Pictures and names run in parallel, entry i of both standing for the stored value i; add
        // or move them together.
        QPixmap *(*const pictures[])() = {rating0Pixmap,
                                          rating1Pixmap,
                                          rating2Pixmap,
                                          rating3Pixmap,
                                          rating4Pixmap,
                                          rating5Pixmap};
        const char *const names[]
                = {"Unrated", "1 Star", "2 Stars", "3 Stars", "4 Stars", "5 Stars"};
        QList<QPair<QPixmap, QString>> choices;
        for (int i = 0; i < 6; ++i) {
            const QPixmap *picture = pictures[i]();
            // A missing picture still gets an entry with an empty pixmap, so the later ratings
            // keep their index.
            choices.append({picture ? *picture : QPixmap(), QString::fromLatin1(names[i])});
        }
        return choices;
    }();
    static const QList<QPair<QPixmap, QString>> none;
    switch (column) {
    case Bookmark::ImportanceColumn:
        return importance;
    case Bookmark::RatingColumn:
        return rating;
    default:
        return none;
    }
}

void insertPictureItem(QComboBox *box, const QPixmap &picture, const QString &text, int index)
{
    // The icon size only grows, each dimension on its own: a box at 16x16 given a 24x12 picture
    // goes to 24x16, and the smaller pictures already in it still fit.
    const QSize size = box->iconSize();
    if (picture.width() > size.width() || picture.height() > size.height())
        box->setIconSize(size.expandedTo(picture.size()));
    box->insertItem(index < 0 ? box->count() : index, QIcon(picture), text);
}

namespace {

AmbrelLineEdit *makeLineEdit(QWidget *parent, const char *name, const char *hint)
{
    auto *edit = new AmbrelLineEdit(parent, name);
    edit->description = QString::fromLatin1(hint);
    return edit;
}

// A date the bookmark does not have shows as an empty field (the editor's lowest value).
QDateTimeEdit *makeDateEdit(QWidget *parent, const QDateTime &value)
{
    auto *edit = new QDateTimeEdit(parent);
    edit->setCalendarPopup(true);
    // Qt shows the special text in place of the date when the value is the minimum, and an empty
    // text would switch that off, hence the single space.
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDateTime(value.isValid() ? value : edit->minimumDateTime());
    return edit;
}

} // namespace

BookmarkEditDialog::BookmarkEditDialog(HistoryManager *manager,
                                       Bookmark &bookmark,
                                       QWidget *parent,
                                       const char *name)
    : AmbrelDialog(parent, name, true, "BookmarkEditDialog")
    , m_manager(manager)
{
    // The date goes into the caller's bookmark before the copy is taken, so both hold the same
    // creation time.
    if (!bookmark.hasCreateDate) {
        bookmark.createDate = QDateTime::currentDateTime();
        bookmark.hasCreateDate = true;
    }
    m_bookmark = bookmark;
    setCaption(QStringLiteral("Edit Bookmark"));
    createHeader(bookmark.title.trimmed());

    AmbrelFrame *frame = mainFrame();
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(10);
    const auto label = [frame, grid](int row, const char *text) {
        auto *shown = new QLabel(QString::fromLatin1(text), frame);
        // The content editor in row 6 is several lines high, so its label sits at the top; the
        // other labels are centred on their one-line fields.
        shown->setAlignment(Qt::AlignRight | (row == 6 ? Qt::AlignTop : Qt::AlignVCenter));
        grid->addWidget(shown, row, 0);
    };

    label(0, "Title:");
    m_title = makeLineEdit(frame, "bookmark-title-edit:flat", "Title");
    m_title->setText(bookmark.title);
    // Connected after the text is set, so filling the field does not call the slot; createHeader()
    // has already shown the title.
    connect(m_title, &QLineEdit::textChanged, this, &BookmarkEditDialog::titleTextChanged);
    grid->addWidget(m_title, 0, 1);

    label(1, "URL:");
    m_url = makeLineEdit(frame, "bookmark-url-edit:flat", "URL");
    m_url->setText(bookmark.location);
    grid->addWidget(m_url, 1, 1);

    label(2, "Category:");
    m_category = makeLineEdit(frame, "bookmark-category-edit:flat", "Category");
    m_category->setText(bookmark.fieldText(Bookmark::CategoryColumn));
    grid->addWidget(m_category, 2, 1);

    label(3, "Importance:");
    m_importance = new QComboBox(frame);
    m_importance->setObjectName(QStringLiteral("bookmark-importance-combo:flat"));
    for (const auto &choice : decorationChoices(Bookmark::ImportanceColumn))
        m_importance->addItem(choice.second);
    // An importance of 0 is shown as "Normal" (index 3) here, while the rating box shows the same
    // 0 as "Unrated".
    m_importance->setCurrentIndex(bookmark.importance == 0 ? 3 : bookmark.importance);
    grid->addWidget(m_importance, 3, 1);

    label(4, "Rating:");
    m_rating = new QComboBox(frame);
    m_rating->setObjectName(QStringLiteral("bookmark-rating-combo:flat"));
    for (const auto &choice : decorationChoices(Bookmark::RatingColumn))
        insertPictureItem(m_rating, choice.first, choice.second, -1);
    m_rating->setCurrentIndex(bookmark.importance);
    grid->addWidget(m_rating, 4, 1);

    label(5, "Channel:");
    m_channel = makeLineEdit(frame, "bookmark-channel-edit:flat", "Channel");
    m_channel->setText(bookmark.channel);
    grid->addWidget(m_channel, 5, 1);

    label(6, "Content:");
    m_content = new Q3TextEdit(frame, "bookmark-channel-edit:flat");
    m_content->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_content->setLineWidth(1);
    // Notes stay plain text; a feed item's HTML details are shown formatted.
    m_content->setTextFormat(Qt::mightBeRichText(bookmark.content) ? Qt::RichText : Qt::PlainText);
    m_content->setText(bookmark.content);
    // Filling the editor must not count as an edit, since editedBookmark() uses the modified flag
    // to decide whether to take the editor's text.
    m_content->document()->setModified(false);
    grid->addWidget(m_content, 6, 1);

    label(7, "Create Date:");
    m_createDate = makeDateEdit(frame, bookmark.createDate);
    grid->addWidget(m_createDate, 7, 1);

    label(8, "Published Date:");
    m_published = makeDateEdit(frame, bookmark.published);
    // Read back from the editor rather than taken from the bookmark: with no published date this
    // is the editor's lowest value, and comparing with it later tells whether the user picked one.
    m_publishedShown = m_published->dateTime();
    grid->addWidget(m_published, 8, 1);

    createButtons(0x2101, 0x4202, 0, 300);
    m_title->setFocus();
}

BookmarkEditDialog::~BookmarkEditDialog() = default;

void BookmarkEditDialog::titleTextChanged(const QString &text)
{
    // The dialog may have no header label, in which case there is no heading to keep in step.
    if (MessageBoxTitleLabel *heading = headerLabel())
        heading->setText(text.trimmed());
}

// Both boxes show the one importance value; the rating box is read last, so it decides.
Bookmark BookmarkEditDialog::editedBookmark() const
{
    Bookmark edited = m_bookmark;
    edited.title = m_title->text();
    edited.location = m_url->text();
    // The site is computed from the location on first use and then cached, so a changed address
    // needs the cache emptied.
    edited.hasSite = false;
    edited.site.clear();
    edited.category = m_category->text();
    edited.channel = m_channel->text();
    // Untouched content is kept as it came: the editor would write its own HTML for it.
    if (m_content->document()->isModified())
        edited.content = m_content->text();
    edited.createDate = m_createDate->dateTime();
    // A bookmark without a published date keeps none unless the user set one: the editor
    // cannot hold an invalid date and shows an empty field at its lowest value instead.
    if (m_bookmark.published.isValid() || m_published->dateTime() != m_publishedShown)
        edited.published = m_published->dateTime();
    edited.importance = m_importance->currentIndex();
    edited.importance = m_rating->currentIndex();
    // The copy does not carry over the picture pointer of the old record.
    edited.pixmap = nullptr;
    return edited;
}

void BookmarkEditDialog::accept()
{
    if (m_manager) {
        // m_bookmark keeps the values from when the dialog opened, so it still describes the entry
        // to take out, even if title or address were edited.
        m_manager->removeEntry(m_bookmark);
        Bookmark edited = editedBookmark();
        // An existing identity is kept across the edit; only a record without one gets a new
        // random id before it is stored.
        if (!edited.hasUuid) {
            edited.uuid = QUuid::createUuid();
            edited.hasUuid = true;
        }
        m_manager->updateEntry(edited);
    }
    AmbrelDialog::accept();
}
