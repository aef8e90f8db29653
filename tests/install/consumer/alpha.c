// Reads element n of s, so n must lie inside it.
static int alpha(const char *s, int n) // first
{
    return s[n];
}
