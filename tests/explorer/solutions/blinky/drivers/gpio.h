/*
 * Declares the pin toggle for sources that include it.
 */
#pragma once

void gpio_toggle(int pin);
