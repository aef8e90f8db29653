/* ANSI to K&R translation by VORN v1.08, by Tavrel */
enum color { RED, GREEN };
void close_all();
void *last;
int main()
{
    (void) close_all();
    return 0;
}
