#pragma once

#include "widgets/titleitemwithbuttons.h"

// A top-level row of a register group, open, with its hide and select buttons.
class RegisterGroupListItem : public TitleItemWithButtons
{
public:
    using TitleItemWithButtons::TitleItemWithButtons;
};
