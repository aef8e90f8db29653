/* Scales a small table and prints it; rings the bell (\a) when done. */
??=include <stdio.h>

struct point {
    int x, y;
};

int limits[2] = {0, 9};

int show(n)
int n;
{
    int counts[3] = {1, 2, 3};
    auto char *names[2] = {"one", "two"};
    struct point origin = {0, 0};
    struct point *where = &origin;
    char *first = names[0];
    char *path = "C:\\apps\\bin";
    char *hex = "\x41\x7g\x123";
    char *ask = "Sure\?\?=";
    char bell = '??/a';
    char tab = '\v';
    int interval[3];
    int i;

    for (i = 0; i < 3; i++) {
        interval[i] = counts[i] * n;
        if (interval[i] > limits[1] ??!??! where->x < 0)
            goto done;
    }
    printf("%s %s %s %s??/n", first, path, hex, ask);
    printf("%c%c\a\n", bell, tab);
done:
}

int main()
{
    return show(2);
}
