int main(void)
{
    /* Gre,    “ú–{Œê */
    return 0;
}
