#include "widgets/palettestrip.h"

#include <QBoxLayout>
#include <QHash>
#include <QToolButton>

namespace {

struct PaletteTables
{
    QStringList names;
    QHash<QString, int> kinds;
};

// Filled on first use by any of the lookups, so that a name finds its kind whether or not
// a strip was ever made.
const PaletteTables &paletteTables()
{
    static const PaletteTables tables = [] {
        static const char *const names[]
                = {"Red",       "Orange",      "Peach",      "Yellow",      "Green",
                   "Teal",      "Olive",       "Blue",       "Purple",      "Maroon",
                   "Steel",     "Dark Steel",  "Gray",       "Dark Gray",   "Charcoal",
                   "Dark Red",  "Dark Orange", "Dark Peach", "Dark Yellow", "Dark Green",
                   "Dark Teal", "Dark Olive",  "Dark Blue",  "Dark Purple", "Dark Maroon"};
        PaletteTables t;
        int kind = AmbrelLinearGradient::Red;
        for (const char *name : names) {
            t.names.append(QString::fromLatin1(name));
            t.kinds.insert(t.names.last(), kind++);
        }
        return t;
    }();
    return tables;
}

const QString &clearText()
{
    static const QString text = QStringLiteral("Clear");
    return text;
}

} // namespace

int PaletteStrip::colorForName(const QString &name)
{
    return paletteTables().kinds.value(name, 0);
}

QStringList PaletteStrip::paletteNames()
{
    return paletteTables().names;
}

QStringList PaletteStrip::reducedPaletteNames()
{
    QStringList names = paletteNames();
    for (const char *grey : {"Steel", "Dark Steel", "Gray", "Dark Gray", "Charcoal"})
        names.removeOne(QString::fromLatin1(grey));
    return names;
}

PaletteStrip::PaletteStrip(QWidget *parent, const char *name, int style, bool withClear)
    : WidgetStrip(parent, name)
{
    rowsLayout->setContentsMargins(2, 2, 2, 2);
    setFrameStyle(0);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    const QStringList names = style == 1 ? reducedPaletteNames() : paletteNames();
    const int rowLength = style == 1 ? 10 : 5;
    for (int i = 0; i < names.size(); ++i) {
        if (i != 0 && i % rowLength == 0)
            nextLine();
        auto *button = new QToolButton(this);
        button->setText(names.at(i));
        button->setToolTip(names.at(i));
        button->setIcon(QIcon(*flagPixmap(colorForName(names.at(i)))));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(button, &QToolButton::clicked, this, &PaletteStrip::clicked);
        rowLayout->addWidget(button, 0);
    }
    if (withClear) {
        nextLine();
        auto *button = new QToolButton(this);
        button->setText(clearText());
        button->setToolTip(clearText());
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, &PaletteStrip::clicked);
        rowLayout->addWidget(button, 100);
    }
}

void PaletteStrip::clicked()
{
    QObject *source = sender();
    if (!source || !source->inherits("QToolButton"))
        return;
    auto *button = static_cast<QToolButton *>(source);
    const QString text = button->text();
    if (text == clearText()) {
        emit selected(AmbrelLinearGradient::Empty);
        emit selected(clearText());
    } else {
        emit selected(static_cast<AmbrelLinearGradient::Fill>(colorForName(text)));
        emit selected(text);
    }
    if (QWidget *top = button->window())
        top->close();
}
