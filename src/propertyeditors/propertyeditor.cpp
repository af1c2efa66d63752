/*
 * Builds the common frame of a property dialog and keeps it large enough for its contents. The
 * constructor hands only a name and a geometry key to the dialog base; init then lays out the main
 * frame from top to bottom and calls the virtual createEditingWidget where a derived type places
 * its own field. ProjectValueContext decides whether the project rows and the macro list appear.
 * Opening the macro list leads to checkSize, which makes the dialog taller if needed.
 */
#include "propertyeditors/propertyeditor.h"

#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/projectvaluecontext.h"
#include "widgets/ambrelframe.h"
#include "widgets/disclosurewidget.h"
#include "widgets/messageboxtitlelabel.h"

#include <QAbstractTextDocumentLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// A key passed by the caller wins over the class name. With neither a key nor a value, the suffix
// alone remains, so such dialogs share the key "_property_editor_dialog".
QByteArray geometryKeyFor(const PropertyValue *value, const char *geometryKey)
{
    if (geometryKey)
        return QByteArray(geometryKey);
    QByteArray key = value ? value->propertyClass()->name().toUtf8() : QByteArray();
    return key + "_property_editor_dialog";
}

QString elementKindText(const ProjectElement *element)
{
    switch (element->kind()) {
    case ProjectElement::Solution:
        return PropertyEditor::tr("Solution");
    case ProjectElement::Configuration:
        return PropertyEditor::tr("Configuration");
    case ProjectElement::Project:
        return PropertyEditor::tr("Project");
    case ProjectElement::Folder:
        return PropertyEditor::tr("Folder");
    case ProjectElement::File:
        return PropertyEditor::tr("File");
    default:
        return QString();
    }
}

} // namespace

// The key's byte array is a temporary that lives until the base constructor returns, so the
// pointer from constData() is valid during that call.
PropertyEditor::PropertyEditor(PropertyValue *value,
                               QWidget *parent,
                               const char *name,
                               const char *geometryKey)
    : AmbrelDialog(parent,
                   name ? name : "PropertyEditorDialog",
                   true,
                   geometryKeyFor(value, geometryKey).constData(),
                   QSize(-1, -1),
                   Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_value(value)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

PropertyEditor::~PropertyEditor() = default;

// Replaces the pointer and nothing else: the labels, description and macro list that init has
// built keep showing the former value.
void PropertyEditor::setValue(PropertyValue *value)
{
    m_value = value;
}

// The base adds no widget. An override fills the grid from the given row down, which is 0, or 2
// when the element and configuration rows stand above it.
void PropertyEditor::createEditingWidget(QGridLayout *grid, int row)
{
    Q_UNUSED(grid)
    Q_UNUSED(row)
}

QWidget *PropertyEditor::makeLabel()
{
    const QString shortText = m_value ? m_value->propertyClass()->shortText() : QString();
    return new QLabel(shortText + QLatin1Char(':'), mainFrame());
}

// Each entry ends with a newline, also the last, so the number of newlines equals the number of
// entries; init relies on this to size the list. An entry A with the value 1 gives "$(A)=1" and a
// newline.
QString PropertyEditor::macroListText(const QMap<QString, QString> &macros)
{
    QString text;
    for (auto entry = macros.cbegin(); entry != macros.cend(); ++entry) {
        QString value = entry.value();
        // An empty value is offered to the expander, which can fill in the local copy; the map
        // itself stays unchanged.
        if (value.isEmpty())
            MacroExpander::dynamicDateTimeMacro(entry.key(), &value);
        text += QStringLiteral("$(") + entry.key() + QStringLiteral(")=") + value
                + QLatin1Char('\n');
    }
    return text;
}

void PropertyEditor::init(bool showMacros)
{
    setCaption(tr("Property Editor"));
    const PropertyClass *propertyClass = m_value ? m_value->propertyClass() : nullptr;
    createHeader(propertyClass ? tr("Set %1").arg(propertyClass->shortText()) : tr("Set Property"));
    if (headerLabel())
        headerLabel()->setMinimumWidth(450);

    AmbrelFrame *frame = mainFrame();
    auto *column = new QVBoxLayout(frame);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 100);
    column->addLayout(grid);

    // The result of find and context.element are tested separately: the two heading rows need
    // both, while the macro list below needs only the result.
    ProjectValueContext::Context context;
    const bool projectValue = ProjectValueContext::find(m_value, &context);
    int row = 0;
    if (projectValue && context.element) {
        grid->addWidget(
                new QLabel(elementKindText(context.element) + QLatin1Char(':'), frame), 0, 0);
        grid->addWidget(new QLabel(context.element->displayName(), frame), 0, 1);
        grid->addWidget(new QLabel(tr("Configuration:"), frame), 1, 0);
        grid->addWidget(new QLabel(context.configuration, frame), 1, 1);
        grid->setRowStretch(0, 0);
        grid->setRowStretch(1, 0);
        // The element and configuration rows fill 0 and 1, so the editing widget starts at 2.
        row = 2;
    }

    // A virtual call, which would not reach a derived class from the base constructor; this is why
    // the layout is built here.
    createEditingWidget(grid, row);

    if (showMacros && projectValue) {
        m_macroDisclosure = new DisclosureWidget(frame, false);
        m_macroDisclosure->initialise(1.0);
        m_macroDisclosure->setText(tr("Macros:"));
        m_macroDisclosure->setRevealTooltip(tr("Show Macros"));
        m_macroDisclosure->setConcealTooltip(tr("Hide Macros"));
        // The chevron stays in view: a heading that shows its button only under the mouse
        // gives no hint that it opens.
        m_macroDisclosure->buttonAlwaysShown = true;
        m_macroDisclosure->toggleButton()->show();
        column->addWidget(m_macroDisclosure);
        m_macroText = new QTextEdit(frame);
        m_macroText->setReadOnly(true);
        m_macroText->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_macroText->setLineWidth(1);
        m_macroText->setLineWrapMode(QTextEdit::NoWrap);
        const QString macroLines = macroListText(
                ProjectValueContext::macroTable(context.element, context.configuration));
        m_macroText->setPlainText(macroLines);
        // Room for whole lines (up to eight, the rest scrolls), below them the horizontal
        // scroll bar that long values bring.
        QTextDocument *document = m_macroText->document();
        // The lower bound keeps the block number valid for an empty list: no macros give 1 line
        // and block 0. Three macros give 3 lines and block 2, twenty give 8 lines and block 7.
        const int lines = qBound(1, int(macroLines.count(QLatin1Char('\n'))), 8);
        const qreal bottom = document->documentLayout()
                                     ->blockBoundingRect(document->findBlockByNumber(lines - 1))
                                     .bottom();
        // The bottom edge of the last block to be shown is measured from the top of the document,
        // so the margin below it is added, then the frame at top and bottom and the scroll bar.
        // Rounding up keeps a fraction of a pixel from cutting the last line.
        m_macroText->setMinimumHeight(qCeil(bottom + document->documentMargin())
                                      + 2 * m_macroText->frameWidth()
                                      + m_macroText->horizontalScrollBar()->sizeHint().height());
        column->addWidget(m_macroText);
        m_macroDisclosure->addWidget(m_macroText);
        // The list starts closed, so its minimum height does not count until the user opens it.
        m_macroDisclosure->setConcealed(true);
        connect(m_macroDisclosure, &DisclosureWidget::revealed, this, &PropertyEditor::checkSize);
    }

    // The spacer takes the spare height, so that the rows above stay together at the top.
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding));

    // The buttons take the focus for the default one; the editing widget keeps it.
    QWidget *editingFocus = focusWidget();
    createButtons(Ok | Default | Accepts | NoResult, Cancel | Escape | Rejects | NoResult);
    if (editingFocus)
        editingFocus->setFocus();

    if (propertyClass) {
        AmbrelFrame *descriptionFrame = optionsButtonFrame();
        auto *row = new QHBoxLayout(descriptionFrame);
        row->setSpacing(0);
        row->setContentsMargins(11, 11, 11, 11);
        auto *description = new QLabel(descriptionFrame);
        description->setObjectName(QStringLiteral("property-description"));
        description->setTextFormat(Qt::RichText);
        description->setWordWrap(true);
        description->setFrameStyle(QFrame::NoFrame);
        description->setMargin(0);
        description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        description->setText(propertyClass->description());
        row->addWidget(description);
        // Set last, when header, editing widget, buttons and description all count in the size
        // hint; the user can't shrink the dialog below it.
        setMinimumSize(sizeHint());
    }
}

// Only ever enlarges the dialog. With a wanted height of 420, a dialog 300 high grows to 420 and
// one 500 high stays as it is; the width is kept. Closing the macro list does not call this, so
// the height gained remains.
void PropertyEditor::checkSize()
{
    const int wanted = minimumSizeHint().height();
    if (height() < wanted)
        resize(width(), wanted);
}
