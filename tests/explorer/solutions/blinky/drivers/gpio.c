/*
 * Accepts a pin number, discards it and changes nothing.
 */
#include "gpio.h"

void gpio_toggle(int pin)
{
    (void)pin;
}
