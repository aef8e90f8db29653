enum color {
    RED,
    GREEN
};
typedef enum {
    SMALL, LARGE
} size;
/* enum shade { LIGHT, DARK }; stays in the comment */
int paint(enum color c) {
    return c;
}
enum mode { OFF, ON } mode; enum speed { SLOW = 3, FAST };
char *label = "const enum void";
typedef enum level
{
    LOW, HIGH
} level;
enum // the brace comes next
{ NORTH, SOUTH };
enum level floor_level; enum efoo;
