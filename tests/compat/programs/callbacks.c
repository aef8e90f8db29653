/*
 * callbacks.c: an event API built on function pointers: typedefs of
 * function-pointer types, structure members of such types, casts to them,
 * and a function that installs a handler and returns the previous one, the
 * way signal() does.
 */
#include <stdio.h>

#define EVENT_MAX 4

typedef void (*event_cb)(void *data, int code);
typedef int (*filter_fn)(const char *name, int code);

struct listener {
    const char *name;
    event_cb on_event;
    int (*accepts)(const struct listener *self,
                   int code);
    void *data;
};

static void (*handlers[EVENT_MAX])(int code);

static void count_event(void *data, int code)
{
    int *counter = (int *) data;
    *counter += code;
}

static void print_event(void *data, int code)
{
    printf("%s got %d\n", (const char *) data, code);
}

static int accept_even(const struct listener *self, int code)
{
    (void) self;
    return code % 2 == 0;
}

static int accept_all(const struct listener *self, int code)
{
    (void) self;
    (void) code;
    return 1;
}

static void on_low(int code)
{
    printf("low handler: %d\n", code);
}

static void on_high(int code)
{
    printf("high handler: %d\n", code);
}

/* Installs fn for the slot and returns the handler it replaces. */
static void (*install(int slot, void (*fn)(int code)))(int code)
{
    void (*previous)(int) = handlers[slot];
    handlers[slot] = fn;
    return previous;
}

static void notify(struct listener *all, int count, int code)
{
    int i;

    for (i = 0; i < count; i++)
        if ((*all[i].accepts)(&all[i], code))
            (*all[i].on_event)(all[i].data, code);
}

int main(void)
{
    int total = 0;
    struct listener listeners[2];
    void (*old)(int);
    event_cb generic = (event_cb) count_event;
    int code;

    listeners[0].name = "counter";
    listeners[0].on_event = generic;
    listeners[0].accepts = accept_all;
    listeners[0].data = (void *) &total;
    listeners[1].name = "printer";
    listeners[1].on_event = print_event;
    listeners[1].accepts = accept_even;
    listeners[1].data = (void *) "printer";

    for (code = 1; code <= 4; code++)
        notify(listeners, 2, code);
    printf("total %d\n", total);

    old = install(0, on_low);
    printf("first install replaced %s\n", old == 0 ? "nothing" : "a handler");
    old = install(0, on_high);
    (*old)(7);
    (*handlers[0])(8);
    printf("sizes equal: %d\n", (int) (sizeof(void (*)(int)) == sizeof handlers[0]));
    return 0;
}
