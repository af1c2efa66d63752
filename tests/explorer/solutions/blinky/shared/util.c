/* A lone global counter that starts at zero. */
int util_counter;
