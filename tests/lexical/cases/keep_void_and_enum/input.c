/* Besides a heading line, expected.c differs only in emptied (void) parameter lists. */
enum color { RED, GREEN };
void close_all(void);
void *last;
int main(void)
{
    (void) close_all();
    return 0;
}
