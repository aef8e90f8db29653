/*
 * shapes.c: a few shapes on a grid, their areas and bounding boxes, and a
 * search that stops early with goto. Sizes are small so every product
 * fits a 16-bit int.
 */
#include <stdio.h>

// Computes areas and bounding boxes for a small array of shapes, then searches and counts over the
// same array. The kind decides how width and height are read, and the helpers take the shapes as
// const and keep no state between calls. The gap before LINE leaves 3 unused as a kind, which
// main() relies on to show a search that finds nothing.
enum shape_kind { SQUARE, RECTANGLE, TRIANGLE, LINE = 7, POINT };
// A member without a value is one more than the one before it: AFTER_SHIFT is 17, and OCTAL_TEN is
// 8 because of the leading zero.
enum limits { BELOW = -1, ZERO_ONE = 0x1, OCTAL_TEN = 010, SHIFTED = 1 << 4, AFTER_SHIFT, LETTER = 'A', NEXT_LETTER };
enum flags { VISIBLE = 1, FILLED = 2, BOTH = VISIBLE | FILLED, HIDDEN = 0 };

struct point
{
    signed int x;
    signed int y;
};

struct shape
{
    enum shape_kind kind;
    struct point corner;
    int width;
    int height;
    int flags;
};

union number
{
    int whole;
    char bytes[2];
};

static int area(const struct shape *s);
static void bounds(const struct shape *s, struct point *low, struct point *high);
static int find_kind(const struct shape *shapes, int count, enum shape_kind kind);
static int count_flagged(const struct shape *shapes, int count, int flag);

static int area(const struct shape *s)
{
    switch (s->kind) {
    case SQUARE:
        return s->width * s->width;
    case RECTANGLE:
        return s->width * s->height;
    case TRIANGLE:
        // Multiplying before halving keeps precision: 10 * 3 / 2 is 15, and an odd product is
        // rounded toward zero.
        return s->width * s->height / 2;
    default:
        // Lines and points have no area.
        return 0;
    }
}

static void bounds(const struct shape *s, struct point *low, struct point *high)
{
    low->x = s->corner.x;
    low->y = s->corner.y;
    high->x = s->corner.x + s->width;
    // A square takes its height from its width, as in area(), so its height field is ignored.
    high->y = s->corner.y + (s->kind == SQUARE ? s->width : s->height);
}

// Returns the index of the first shape of the kind, or -1.
static int find_kind(const struct shape *shapes, int count, enum shape_kind kind)
{
    int i;
    int found = -1;

    for (i = 0; i < count; i++) {
        if (shapes[i].kind == kind) {
            found = i;
            // Leaving at once keeps the first match; going on would let a later one replace it.
            goto done;
        }
    }
done:
    return found;
}

static int count_flagged(const struct shape *shapes, int count, int flag)
{
    int i;
    int n = 0;

    for (i = 0; i < count; i++) {
        // Tests for a shared bit, so a shape marked BOTH counts for VISIBLE and for FILLED, and a
        // flag of 0 matches nothing.
        if ((shapes[i].flags & flag) == 0)
            goto next;
        n++;
    next:
    }
    return n;
}

static void print_limits(void)
{
    printf("limits %d %d %d %d %d %d %d\n", BELOW, ZERO_ONE, OCTAL_TEN, SHIFTED, AFTER_SHIFT,
           LETTER, NEXT_LETTER);
    printf("flags %d %d %d %d\n", VISIBLE, FILLED, BOTH, HIDDEN);
}

int main(void)
{
    struct shape shapes[5] = {
        { SQUARE, { 0, 0 }, 4, 4, VISIBLE },
        { RECTANGLE, { -3, 2 }, 6, 2, BOTH },
        { TRIANGLE, { 5, -5 }, 10, 3, FILLED },
        { POINT, { 1, 1 }, 0, 0, HIDDEN },
        { LINE, { 2, 2 }, 9, 0, VISIBLE },
    };
    struct point origin = { 0, 0 };
    // The initialiser sets the first member, whole, which is the one printed later.
    union number n = { 258 };
    struct point low, high;
    enum shape_kind wanted = TRIANGLE;
    signed short total = 0;
    int i;

    for (i = 0; i < 5; i++) {
        bounds(&shapes[i], &low, &high);
        printf("shape %d kind %d area %3d box (%d,%d)-(%d,%d)\n", i, shapes[i].kind, area(&shapes[i]),
               low.x - origin.x, low.y - origin.y, high.x, high.y);
        // The areas 16, 12, 15, 0 and 0 add up to 43.
        total += area(&shapes[i]);
    }
    printf("total area %d\n", total);
    printf("first triangle %d, first point %d, first missing %d\n", find_kind(shapes, 5, wanted),
           find_kind(shapes, 5, POINT), find_kind(shapes, 5, (enum shape_kind) 3));
    printf("visible %d, filled %d\n", count_flagged(shapes, 5, VISIBLE), count_flagged(shapes, 5, FILLED));
    printf("number %d\n", n.whole);
    print_limits();
    return 0;
}
