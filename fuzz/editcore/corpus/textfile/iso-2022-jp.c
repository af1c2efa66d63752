int main(void)
{
    /* Gre,    日本語 */
    return 0;
}
