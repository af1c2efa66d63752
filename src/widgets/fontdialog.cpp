/*
 * Runs a chain of dependent lists: a family refills the styles, a style refills the sizes, and a
 * size refreshes the sample. The links are the lists' highlighted signals, so code that selects a
 * style or size goes through makeCurrent(), which signals even when the row is already current.
 * The private object keeps the chosen family, style, script and size, and selectedFont() builds a
 * font from them whenever one is needed. Because refilling a list can itself signal a highlight,
 * values to be restored are read before the refill.
 */
#include "widgets/fontdialog.h"

#include "compat/q3groupbox.h"
#include "compat/q3listbox.h"
#include "foundation/trace.h"
#include "widgets/ambrelcomboboxqt4.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/fontdialogprivate.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace {

// Whether the edit fields select their text on focus and after a list moves is left to the widget
// style.
bool selectsAssociatedText(const QWidget *widget)
{
    return widget->style()->styleHint(QStyle::SH_FontDialog_SelectAssociatedText, nullptr, widget);
}

// Makes an entry current so that its highlight is always signalled: a list box makes its
// first entry current by itself when it is filled, and choosing that entry again would
// otherwise pass unnoticed.
void makeCurrent(Q3ListBox *list, int index)
{
    // Also takes in the -1 that closestStyle() returns for a family without styles.
    if (index < 0 || index >= int(list->count()))
        return;
    if (list->currentItem() == index)
        emit list->highlighted(list->text(index));
    else
        list->setCurrentItem(index);
    list->ensureCurrentVisible();
}

// The style of the family that is closest to the given slant and weight: a font asked for
// as "Normal" is shown as the family's upright regular style, whatever the family calls it.
// Whether a style of the family leans. QFontDatabase::italic() answers false for an oblique
// style; the font made from it knows.
bool isSlanted(QFontDatabase &database, const QString &family, const QString &style)
{
    return database.font(family, style, 12).italic();
}

int closestStyle(QFontDatabase &database,
                 const QString &family,
                 const QStringList &styles,
                 bool italic,
                 int weight)
{
    int best = -1;
    int bestCost = 0;
    for (int i = 0; i < styles.size(); ++i) {
        const bool slanted = isSlanted(database, family, styles.at(i));
        // A wrong slant costs 1000, more than two font weights can differ, so weight decides only
        // among styles of equal slant. Asked for upright at weight 50, an upright style of 75
        // costs 25 and a slanted one of 50 costs 1000. On a tie the earlier style stays.
        const int cost = (slanted != italic ? 1000 : 0)
                         + std::abs(database.weight(family, styles.at(i)) - weight);
        if (best < 0 || cost < bestCost) {
            best = i;
            bestCost = cost;
        }
    }
    return best;
}

// The first of all but the last entry whose number is at least size, else the last one.
void selectSize(Q3ListBox *list, int size)
{
    const int count = int(list->count());
    if (count == 0)
        return;
    // With 8, 10, 12 and 14 listed, 11 selects 12, 40 falls through to 14, and 0, meaning no size
    // yet, selects 8.
    int chosen = count - 1;
    for (int i = 0; i < count - 1; ++i) {
        if (list->text(i).toInt() >= size) {
            chosen = i;
            break;
        }
    }
    makeCurrent(list, chosen);
}

AmbrelLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *edit = new AmbrelLineEdit(parent, name);
    edit->setFocusPolicy(Qt::StrongFocus);
    return edit;
}

Q3ListBox *makeList(QWidget *parent, const char *name, QLineEdit *edit)
{
    auto *list = new Q3ListBox(parent, name);
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setLineWidth(1);
    // Focus given to the list's viewport goes to the edit field, whose arrow keys eventFilter()
    // passes back to the list.
    list->viewport()->setFocusProxy(edit);
    // Enough rows to choose from without scrolling one entry at a time.
    list->setMinimumHeight(list->fontMetrics().height() * 9 + 2 * list->frameWidth());
    return list;
}

} // namespace

// Splits a name into lower-case foundry and family, so that names can be compared whatever their
// case. "Acme-Courier" and "Courier [Acme]" both give "acme" and "courier"; plain "Courier" gives
// a null foundry. The dash is tested first, so it decides even in a name that has brackets too.
void parseFontFamily(const QString &name, QString &foundry, QString &family)
{
    const int dash = name.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        foundry = name.left(dash).toLower();
        family = name.mid(dash + 1).toLower();
        return;
    }
    if (name.contains(QLatin1Char('[')) && name.contains(QLatin1Char(']'))) {
        const int i = name.indexOf(QLatin1Char('['));
        const int j = name.lastIndexOf(QLatin1Char(']'));
        // Brackets in the wrong order leave both results as the caller passed them.
        if (i >= j)
            return;
        foundry = name.mid(i + 1, j - i - 1).toLower();
        QString before = name.left(i);
        if (before.endsWith(QLatin1Char(' ')))
            before.chop(1);
        family = before.toLower();
        return;
    }
    foundry = QString();
    family = name.toLower();
}

FontDialog::FontDialog(
        bool fixedPitchOnly, QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : AmbrelDialog(parent, name, modal, "Font Dialog", QSize(500, 360), flags)
    , d(new FontDialogPrivate)
{
    d->fixedPitchOnly = fixedPitchOnly;
    QWidget *frame = mainFrame();

    d->familyEdit = makeEdit(frame, "font-dialog-family-line-edit:flat");
    d->familyList = makeList(frame, "font-dialog-family-list-box:flat", d->familyEdit);
    d->familyLabel = new QLabel(tr("&Font"), frame);
    d->familyLabel->setBuddy(d->familyEdit);
    d->styleEdit = makeEdit(frame, "font-dialog-style-line-edit:flat");
    d->styleList = makeList(frame, "font-dialog-style-list-box:flat", d->styleEdit);
    d->styleLabel = new QLabel(tr("Font st&yle"), frame);
    d->styleLabel->setBuddy(d->styleEdit);
    d->sizeEdit = makeEdit(frame, "font-dialog-size-line-edit:flat");
    d->sizeList = makeList(frame, "font-dialog-size-list-box:flat", d->sizeEdit);
    d->sizeLabel = new QLabel(tr("&Size"), frame);
    d->sizeLabel->setBuddy(d->sizeEdit);

    d->effects = new Q3VGroupBox(tr("Effects"), frame);
    d->strikeout = new QCheckBox(tr("Stri&keout"), d->effects);
    d->underline = new QCheckBox(tr("&Underline"), d->effects);

    d->sample = new Q3HGroupBox(tr("Sample"), frame, "sample text");
    d->sampleEdit = new QLineEdit(d->sample);
    d->sampleEdit->setObjectName(QStringLiteral("r/w sample text"));
    d->sampleEdit->setText(QStringLiteral("AaBbYyZz"));
    d->sampleEdit->setAlignment(Qt::AlignCenter);

    d->scriptCombo = new AmbrelComboBoxQt4(false, frame, "font-dialog-encoding-combo:flat");
    d->scriptCombo->setFocusPolicy(Qt::StrongFocus);
    d->scriptLabel = new QLabel(tr("Scr&ipt"), frame);
    d->scriptLabel->setObjectName(QStringLiteral("encoding label"));
    d->scriptLabel->setBuddy(d->scriptCombo);

    // The connections come before the lists are filled, so that the first highlight already
    // reaches the handlers.
    connect(d->familyList,
            QOverload<int>::of(&Q3ListBox::highlighted),
            this,
            QOverload<int>::of(&FontDialog::familyHighlighted));
    connect(d->scriptCombo,
            QOverload<int>::of(&QComboBox::activated),
            this,
            QOverload<int>::of(&FontDialog::scriptHighlighted));
    connect(d->styleList,
            QOverload<const QString &>::of(&Q3ListBox::highlighted),
            this,
            &FontDialog::styleHighlighted);
    connect(d->sizeList,
            QOverload<const QString &>::of(&Q3ListBox::highlighted),
            this,
            &FontDialog::sizeHighlighted);
    // Typing a size bypasses the list, so sizes that it does not offer can be used.
    connect(d->sizeEdit, &QLineEdit::textChanged, this, &FontDialog::sizeChanged);
    // clicked, unlike toggled, is not sent by setChecked(); setSelectedFont() can thus set both
    // boxes and refresh the sample once.
    connect(d->strikeout, &QCheckBox::clicked, this, &FontDialog::updateSample);
    connect(d->underline, &QCheckBox::clicked, this, &FontDialog::updateSample);

    updateFamilies();
    if (d->familyList->count() != 0)
        d->familyList->setCurrentItem(0);

    // Columns 1, 3 and 5 and rows 3, 6 and 8 are gaps. The sample spans rows 4 to 7 beside the
    // effects and the script, and columns 2 to 4 under the styles and sizes.
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(0);
    grid->addWidget(d->familyLabel, 0, 0);
    grid->addWidget(d->styleLabel, 0, 2);
    grid->addWidget(d->sizeLabel, 0, 4);
    grid->addWidget(d->familyEdit, 1, 0);
    grid->addWidget(d->styleEdit, 1, 2);
    grid->addWidget(d->sizeEdit, 1, 4);
    grid->addWidget(d->familyList, 2, 0);
    grid->addWidget(d->styleList, 2, 2);
    grid->addWidget(d->sizeList, 2, 4);
    grid->setColumnStretch(0, 38);
    grid->setColumnStretch(2, 24);
    grid->setColumnStretch(4, 10);
    grid->setColumnMinimumWidth(1, 6);
    grid->setColumnMinimumWidth(3, 6);
    grid->setColumnMinimumWidth(5, 6);
    grid->setRowMinimumHeight(3, 12);
    grid->addWidget(d->effects, 4, 0);
    grid->addWidget(d->sample, 4, 2, 4, 3);
    grid->addWidget(d->scriptLabel, 5, 0);
    grid->setRowMinimumHeight(6, 2);
    grid->addWidget(d->scriptCombo, 7, 0);
    grid->setRowMinimumHeight(8, 12);

    createButtons(Ok, Cancel);
    d->ok = button(0);
    d->cancel = button(1);
    // Slots run in the order of connection, so in a modal dialog accept() comes before
    // fontSelected is emitted. Without modality this code connects OK to the signal alone.
    if (modal)
        connect(d->ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(d->ok, &QPushButton::clicked, this, &FontDialog::emitSelectedFont);
    d->ok->setDefault(true);
    d->ok->setFixedWidth(80);
    d->cancel->setFixedWidth(80);
    connect(d->cancel, &QPushButton::clicked, this, &QDialog::reject);

    updateScripts();
    // Installed last, because eventFilter() reads all six of these pointers. The casts give the
    // braced list one element type.
    for (QWidget *watched : {static_cast<QWidget *>(d->familyEdit),
                             static_cast<QWidget *>(d->styleEdit),
                             static_cast<QWidget *>(d->sizeEdit),
                             static_cast<QWidget *>(d->familyList),
                             static_cast<QWidget *>(d->styleList),
                             static_cast<QWidget *>(d->sizeList)})
        watched->installEventFilter(this);
    d->familyEdit->setFocus();
}

FontDialog::~FontDialog()
{
    delete d;
}

void FontDialog::updateFamilies()
{
    QStringList kept;
    const QStringList all = d->fontDatabase.families();
    for (const QString &family : all) {
        // QFontInfo describes the font the system really matched, which is what the pitch has to
        // be judged by.
        if (d->fixedPitchOnly && !QFontInfo(QFont(family)).fixedPitch())
            continue;
        kept.append(family);
    }
    d->familyList->insertStringList(kept);
    // Runs in step with the rows of the list; familyHighlighted(int) uses a row number as an index
    // into it.
    d->families = kept;
}

void FontDialog::updateScripts()
{
    d->scriptCombo->clear();
    d->scripts.clear();
    d->scriptIds.clear();
    for (int id = 0; id <= 33; ++id) {
        const QString name
                = QFontDatabase::writingSystemName(static_cast<QFontDatabase::WritingSystem>(id));
        // The first number without a name ends the search. Names and numbers are appended in
        // pairs, so a combo row indexes both lists.
        if (name.isEmpty())
            break;
        d->scripts.append(name);
        d->scriptIds.append(id);
    }
    if (d->scripts.isEmpty()) {
        if (traceLevelMask & 2)
            traceMessage("warning",
                         0,
                         "FontDialog::updateScripts: Internal error, no scripts for family "
                         "\"%s\"",
                         qPrintable(d->family));
        return;
    }
    // Filling the combo does not send activated, so scriptHighlighted() is not called and the
    // styles stay as they are.
    d->scriptCombo->addItems(d->scripts);
}

void FontDialog::updateStyles()
{
    d->styleList->clear();
    const QStringList styles = d->fontDatabase.styles(d->family);
    if (styles.isEmpty()) {
        if (traceLevelMask & 2)
            traceMessage("warning",
                         0,
                         "FontDialog::updateStyles: Internal error, no styles for family "
                         "\"%s\" with script \"%s\"",
                         qPrintable(d->family),
                         qPrintable(d->script));
        return;
    }
    // Upright styles first, lightest to heaviest, then the slanted ones.
    QStringList ordered = styles;
    // Bold Italic, Italic, Bold and Regular come out as Regular, Bold, Italic, Bold Italic. Being
    // stable, the sort leaves styles of equal slant and weight in the database's order.
    std::stable_sort(ordered.begin(), ordered.end(), [this](const QString &a, const QString &b) {
        const bool aItalic = isSlanted(d->fontDatabase, d->family, a);
        const bool bItalic = isSlanted(d->fontDatabase, d->family, b);
        if (aItalic != bItalic)
            return !aItalic;
        return d->fontDatabase.weight(d->family, a) < d->fontDatabase.weight(d->family, b);
    });
    d->styleList->insertStringList(ordered);
}

void FontDialog::updateSizes()
{
    d->sizeList->clear();
    const QList<int> sizes = d->fontDatabase.pointSizes(d->family, d->style);
    QStringList texts;
    for (int size : sizes)
        texts.append(QString::number(size));
    d->sizeList->insertStringList(texts);
    if (sizes.isEmpty() && (traceLevelMask & 2))
        traceMessage("warning",
                     0,
                     "FontDialog::updateSizes: Internal error, no pointsizes for family "
                     "\"%s\" with script \"%s\"\nand style \"%s\"",
                     qPrintable(d->family),
                     qPrintable(d->script),
                     qPrintable(d->style));
}

void FontDialog::restoreStyle()
{
    // Has to be read before updateStyles() clears the list.
    const QString remembered = d->styleList->currentText();
    // The slant and weight of the style shown so far carry over to a family that names its
    // styles differently; with nothing shown yet the regular upright style is taken.
    bool italic = false;
    int weight = QFont::Normal;
    if (!remembered.isEmpty() && !d->style.isEmpty()) {
        const QFont previous = d->fontDatabase.font(d->family, remembered, 12);
        italic = previous.italic();
        weight = previous.weight();
    }
    updateStyles();
    QStringList styles;
    for (int i = 0; i < int(d->styleList->count()); ++i)
        styles.append(d->styleList->text(i));
    int index = styles.indexOf(remembered);
    // A style of the same name wins over any comparison of slant and weight. With no styles the
    // index becomes 0, which makeCurrent() ignores for an empty list.
    if (index < 0)
        index = std::max(0, closestStyle(d->fontDatabase, d->family, styles, italic, weight));
    makeCurrent(d->styleList, index);
}

void FontDialog::selectAssociated(QLineEdit *edit)
{
    // Requiring the focus keeps a change that comes from another list from selecting text in a
    // field the user is not in.
    if (selectsAssociatedText(edit) && edit->hasFocus())
        edit->selectAll();
}

void FontDialog::familyHighlighted(int index)
{
    familyHighlighted(d->families.value(index));
}

void FontDialog::familyHighlighted(const QString &family)
{
    d->familyEdit->setText(d->familyList->currentText());
    selectAssociated(d->familyEdit);
    d->family = family;
    // While the constructor fills the families there are no scripts yet; the family is noted and
    // the styles wait for a later highlight.
    if (d->scriptCombo->count() == 0)
        return;
    const int index = d->scriptCombo->currentIndex();
    d->script = d->scripts.value(index);
    restoreStyle();
    // Replaces any text the user has typed into the sample.
    d->sampleEdit->setText(QFontDatabase::writingSystemSample(
            static_cast<QFontDatabase::WritingSystem>(d->scriptIds.value(index))));
}

void FontDialog::scriptHighlighted(const QString &script)
{
    d->script = script;
    restoreStyle();
}

// The script decides the sample text and is named in the trace messages; families, styles and
// sizes are looked up without it.
void FontDialog::scriptHighlighted(int index)
{
    d->script = d->scripts.value(index);
    restoreStyle();
    d->sampleEdit->setText(QFontDatabase::writingSystemSample(
            static_cast<QFontDatabase::WritingSystem>(d->scriptIds.value(index))));
}

void FontDialog::styleHighlighted(const QString &style)
{
    d->styleEdit->setText(style);
    selectAssociated(d->styleEdit);
    d->style = style;
    // Saved first, since refilling can highlight the first size and so overwrite d->size. After
    // that selectSize() returns to the old size or, where the new style lacks it, to the next
    // larger one.
    const int size = d->size.toInt();
    updateSizes();
    selectSize(d->sizeList, size);
}

void FontDialog::sizeHighlighted(const QString &size)
{
    d->sizeEdit->setText(size);
    selectAssociated(d->sizeEdit);
    d->size = size;
    updateSample();
}

void FontDialog::sizeChanged(const QString &text)
{
    // Ends the round trip when setText() in sizeHighlighted() reports a size that is already
    // known.
    if (text == d->size)
        return;
    bool number = false;
    text.toInt(&number);
    // An empty or half-typed entry keeps the last valid size, so the sample does not jump while
    // the user is typing.
    if (!number)
        return;
    d->size = text;
    updateSample();
}

// Every refresh also emits fontHighlighted, which lets a listener follow the choice before OK is
// pressed.
void FontDialog::updateSample()
{
    const QFont font = selectedFont();
    d->sampleEdit->setFont(font);
    emit fontHighlighted(font);
}

void FontDialog::emitSelectedFont()
{
    emit fontSelected(selectedFont());
}

QFont FontDialog::selectedFont() const
{
    int size = d->size.toInt();
    // toInt() gives 0 for an empty text, so 12 serves until a size is chosen, and also when the
    // user types 0.
    if (size == 0)
        size = 12;
    QFont font = d->fontDatabase.font(d->family, d->style, size);
    // Strikeout and underline are not part of a database style and have to be added to the font
    // afterwards.
    font.setStrikeOut(d->strikeout->isChecked());
    font.setUnderline(d->underline->isChecked());
    return font;
}

void FontDialog::setSelectedFont(const QFont &font)
{
    // An empty current entry makes choosing the real one below always signal a change.
    d->familyList->blockSignals(true);
    d->familyList->insertItem(QString());
    const int placeholder = int(d->familyList->count()) - 1;
    d->familyList->setCurrentItem(placeholder);
    d->familyList->blockSignals(false);

    QString foundry;
    QString family;
    parseFontFamily(font.family(), foundry, family);

    const QString lastResort = QFont().lastResortFamily();
    const QString defaultFamily = QFont().defaultFamily();
    int bestType = 0;
    int bestIndex = -1;
    int chosen = -1;
    for (int i = 0; i < d->families.size(); ++i) {
        QString f;
        QString n;
        parseFontFamily(d->families.at(i), f, n);
        if (f == foundry && n == family) {
            chosen = i;
            break;
        }
        // Ranks the substitutes: 1 for the last-resort family, 2 for the default family, 3 for the
        // right family from another foundry. A higher rank replaces a lower one, and the first of
        // equal rank stays. Asked for "Courier", a list with only "Courier [Acme]" yields rank 3;
        // a match of both foundry and family ends the search above.
        int type = 0;
        if (bestType < 1 && n == lastResort)
            type = 1;
        else if (bestType < 2 && n == defaultFamily)
            type = 2;
        else if (bestType < 3 && n == family)
            type = 3;
        if (type > bestType) {
            bestType = type;
            bestIndex = i;
        }
    }
    // With no substitute either, the first family is taken.
    if (chosen < 0)
        chosen = bestType ? bestIndex : 0;
    // Signals are on again, so this runs familyHighlighted() and fills the styles and sizes used
    // below. The placeholder goes only afterwards; as the last row, it can be removed without
    // moving the chosen one.
    d->familyList->setCurrentItem(chosen);
    d->familyList->removeItem(placeholder);
    d->familyList->ensureCurrentVisible();

    if (d->styleList->count() != 0) {
        QStringList styles;
        for (int i = 0; i < int(d->styleList->count()); ++i)
            styles.append(d->styleList->text(i));
        // The font's own style name when the family has it ("Normal" often is not one of
        // them), else the style of the same slant and nearest weight.
        int index = styles.indexOf(d->fontDatabase.styleString(font));
        if (index < 0)
            index = closestStyle(d->fontDatabase, d->family, styles, font.italic(), font.weight());
        makeCurrent(d->styleList, index);
    }

    if (d->sizeList->count() != 0) {
        // QFontInfo gives a point size even for a font set in pixels, for which QFont itself
        // reports -1.
        const int size = QFontInfo(font).pointSize();
        selectSize(d->sizeList, size);
        // Must follow selectSize(), which writes the size of the chosen row into the field. For 11
        // with 10 and 12 listed, row 12 is highlighted, but the field and, through sizeChanged(),
        // d->size end up at 11.
        d->sizeEdit->setText(QString::number(size));
    }

    d->strikeout->setChecked(font.strikeOut());
    d->underline->setChecked(font.underline());
    updateSample();
}

void FontDialog::showEvent(QShowEvent *event)
{
    AmbrelDialog::showEvent(event);
    // The lists have their real height only now: bring the chosen entries into view.
    for (Q3ListBox *list : {d->familyList, d->styleList, d->sizeList})
        list->ensureCurrentVisible();
}

// Lets each edit field and its list act as one control: the field keeps the focus while the
// vertical keys move the list.
bool FontDialog::eventFilter(QObject *watched, QEvent *event)
{
    struct Pair
    {
        QLineEdit *edit;
        Q3ListBox *list;
    };
    const Pair pairs[] = {{d->familyEdit, d->familyList},
                          {d->styleEdit, d->styleList},
                          {d->sizeEdit, d->sizeList}};
    for (const Pair &pair : pairs) {
        if (watched == pair.edit && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                const int before = pair.list->currentItem();
                QApplication::sendEvent(pair.list, event);
                // At either end of the list the row does not move, and the text selection is left
                // as it was.
                if (before != pair.list->currentItem() && selectsAssociatedText(pair.edit))
                    pair.edit->selectAll();
                // Consumed here, so the edit field does not handle the key a second time.
                return true;
            }
            default:
                break;
            }
        } else if (watched == pair.edit && event->type() == QEvent::FocusIn) {
            if (selectsAssociatedText(pair.edit))
                pair.edit->selectAll();
        } else if (watched == pair.list && event->type() == QEvent::MouseButtonPress) {
            // The press itself is not consumed, so it can still select a row.
            pair.edit->setFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}
