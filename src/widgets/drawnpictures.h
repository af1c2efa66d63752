#pragma once

#include <QPixmap>

// Pictures the small controls and the wizard draw for themselves, made once per process.
namespace DrawnPictures {

enum BackArrowMode { BackArrowNormal, BackArrowActive, BackArrowDisabled };

// A round 24 x 24 button with an arrow pointing left: blue, deeper blue, or grey.
const QPixmap &backArrow(BackArrowMode mode);
// The 16 x 16 minus and plus of a stepping button.
const QPixmap &stepPicture(bool plus);
// A 26 x 16 switch: 1 on, 2 between, anything else off.
const QPixmap &switchPicture(int state);

} // namespace DrawnPictures
