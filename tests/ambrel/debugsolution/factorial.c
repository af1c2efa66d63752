/*
 * Recursive factorial that sets a global at its innermost call; prints and returns 2.
 */
#include <stdio.h>

int depth;

int factorial(int n)
{
    if (n <= 1) {
        depth = 10; /* line 8: the innermost call */
        return 1;
    }
    depth++;
    return n * factorial(n - 1);
}

int main(void)
{
    int result = factorial(2);
    printf("%d\n", result);
    return result;
}
