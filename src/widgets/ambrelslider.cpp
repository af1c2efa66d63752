/*
 * Lays out a minus button, a slider and a plus button in a row. A click on either button triggers
 * a single-step action on the slider, so the slider's own value, step and range decide the result
 * and no second copy of the value is kept here.
 */
#include "widgets/ambrelslider.h"

#include "widgets/imagecatalogue.h"

#include <QBoxLayout>
#include <QSlider>
#include <QToolButton>

namespace {

QToolButton *stepButton(QWidget *parent, bool plus)
{
    auto *button = new QToolButton(parent);
    const QPixmap &picture = plus ? *plusPixmap() : *minusPixmap();
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    // Holding the button down gives repeated clicks, hence repeated steps.
    button->setAutoRepeat(true);
    button->setAutoRaise(true);
    Q3Compat::setBackgroundMode(button, Q3Frame::PaletteBase);
    return button;
}

} // namespace

AmbrelSlider::AmbrelSlider(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : WidgetStrip(parent, name, flags)
{
    setBackgroundMode(PaletteBase);
    slider = new QSlider(this);
    Q3Compat::setBackgroundMode(slider, Q3Frame::PaletteBase);
    decreaseButton = stepButton(this, false);
    connect(decreaseButton, &QToolButton::clicked, this, &AmbrelSlider::decreaseClicked);
    increaseButton = stepButton(this, true);
    connect(increaseButton, &QToolButton::clicked, this, &AmbrelSlider::increaseClicked);
    rowLayout->addWidget(decreaseButton, 0);
    rowLayout->addSpacing(2);
    rowLayout->addWidget(slider, 0);
    rowLayout->addSpacing(2);
    rowLayout->addWidget(increaseButton, 0);
}

void AmbrelSlider::decreaseClicked()
{
    // The step stops at the end of the range: with step 5 and minimum 0, a value of 3 goes to 0.
    slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

void AmbrelSlider::increaseClicked()
{
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}
