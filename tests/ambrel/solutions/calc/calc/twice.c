/* Doubles its argument for main.c, which passes 21 and gets 42. */
int twice(int n)
{
    return 2 * n;
}
