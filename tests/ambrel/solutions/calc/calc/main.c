/*
 * Calls twice with 21 and prints the result, hello 42.
 */
#include <stdio.h>
#warning "the greeting is not translated"
int twice(int n);

int main(void)
{
    int stray = ;
    printf("hello %d\n", twice(21));
    return 0;
}
