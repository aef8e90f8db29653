/* These prototypes supply the parameter types that call arguments in input.c are cast to. */
struct state {
    int level;
    char *name;
};

int seek_to(int fd, z_off_t pos);
int skip(int fd, z_off64_t len);
void install(void (*handler)(int));
void *fill(void *dst, signed char c, unsigned n);
