#pragma once

// The C source the editor galleries show: a small UART driver of a board's debug port.
inline constexpr char uartSource[]
        = R"(/* Interrupt-driven UART transmit and receive for the board's debug port. */
#include <stdint.h>
#include "uart.h"

#define RING_SIZE 64u

static volatile uint8_t rxRing[RING_SIZE];
static volatile uint32_t rxHead, rxTail;

void uartInit(uint32_t baud)
{
    USART2->BRR = SystemCoreClock / baud;
    USART2->CR1 = USART_CR1_TE | USART_CR1_RE | USART_CR1_RXNEIE | USART_CR1_UE;
    NVIC_EnableIRQ(USART2_IRQn);
}

void USART2_IRQHandler(void)
{
    if (USART2->SR & USART_SR_RXNE) {
        rxRing[rxHead % RING_SIZE] = (uint8_t)USART2->DR;
        rxHead++;
    }
}

int uartRead(void)
{
    if (rxTail == rxHead)
        return -1;
    return rxRing[rxTail++ % RING_SIZE];
}

void uartWrite(const char *text)
{
    while (*text) {
        while (!(USART2->SR & USART_SR_TXE))
            ;
        USART2->DR = (uint8_t)*text++;
    }
}
)";
