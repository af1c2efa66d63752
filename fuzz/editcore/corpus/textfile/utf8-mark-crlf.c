int main(void)
{
    /* Grüße, ½ € — 日本語 */
    return 0;
}
