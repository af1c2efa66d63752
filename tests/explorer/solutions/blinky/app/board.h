/*
 * Declares the LED function that the main loop calls.
 */
#pragma once

void board_toggle_led(void);
