/*
 * Toggles the LED in an endless loop, so main never returns.
 */
#include "board.h"

int main(void)
{
    for (;;)
        board_toggle_led();
}
