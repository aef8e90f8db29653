/* What the program shares with its other files: read for its
   declarations, not inlined. */
#include <stdbool.h>
#include <stdio.h>

#define TRACE(fmt, ...) printf("%s: " fmt "\n", __func__, ## __VA_ARGS__)

struct settings {
    const char *name;
    bool verbose;
};

bool enabled(const struct settings *s, bool loud);
