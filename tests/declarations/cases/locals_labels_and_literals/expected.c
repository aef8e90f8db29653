/* ANSI to K&R translation by VORN v1.08, by Tavrel */
/* Scales a small table and prints it; rings the bell (\007) when done. */
#include <stdio.h>

struct point {
    int x, y;
};

int limits[2] = {0, 9};

int show(n)
int n;
{
    static int counts[3] = {1, 2, 3};
    static char *names[2] = {"one", "two"};
    static struct point origin = {0, 0};
    struct point *where = &origin;
    char *first = names[0];
    char *path = "C:\\apps\\bin";
    char *hex = "\101\007g\0223";
    char *ask = "Sure??=";
    char bell = '\007';
    char tab = '\013';
    int interval[3];
    int i;

    for (i = 0; i < 3; i++) {
        interval[i] = counts[i] * n;
        if (interval[i] > limits[1] || where->x < 0)
            goto done;
    }
    printf("%s %s %s %s\n", first, path, hex, ask);
    printf("%c%c\007\n", bell, tab);
done: ;
}

int main()
{
    return show(2);
}
