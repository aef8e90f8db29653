/*
 * samples.c: decodes packed sensor samples, written the way real projects
 * write C: a table emitted by a generator that marks its lines with #line,
 * prototypes carrying attribute macros or wrapped in a macro for both kinds
 * of compiler, conditionals spread over several lines, a goto into the body
 * of an if, and signed bit-fields and variables. The bit-fields only ever
 * hold values from 0 up: K&R C has no way to ask for a signed bit-field, and
 * the K&R compiler makes plain int bit-fields unsigned.
 */
#include <stdio.h>

#ifdef __GNUC__
#define KEEP __attribute__((noinline))
#else
#define KEEP
#endif

#ifdef __STDC__
#define OF(args) args
#else
#define OF(args) ()
#endif

#define KIND_READ 1
#define KIND_WRITE 2
#define MODE_READ 4
#define MODE_WRITE 5
#define MODE_APPEND 6

struct sample
{
    signed level : 5;
    unsigned channel : 3;
    signed spare : 4;
};

static int problems;

static int config_error(void) KEEP;
static int checksum OF((const unsigned char *bytes, int n));
static int decode(const unsigned char *bytes, int n, struct sample *out);
static int retries(int failures);
static int mode_for(int kind, int append);
static int grade(const struct sample *s);

#line 500 "samples.def"
static unsigned char raw[] = { 0x2D, 0x07, 0x5E, 0x03, 0xE1, 0x0C, 0x00, 0x00 };
static int raw_line = __LINE__;
static char raw_file[] = __FILE__;
#if __LINE__ != 503
#error "__LINE__ does not follow #line"
#endif
#line 54 "samples.c"

static int config_error(void)
{
    return problems;
}

static int checksum(const unsigned char *bytes, int n)
{
    signed sum = 0;
    int i;

    for (i = 0; i < n; i++)
        sum = (sum * 31 + bytes[i]) % 1000;
    return sum;
}

/* Each sample takes two bytes: level and channel, then the spare nibble. */
static int decode(const unsigned char *bytes, int n, struct sample *out)
{
    int count = 0;
    int i;

    for (i = 0; i + 1 < n; i += 2) {
        if (bytes[i] == 0 && bytes[i + 1] == 0)
            break;
        out[count].level = bytes[i] & 0x0F;
        out[count].channel = (bytes[i] >> 5) & 0x07;
        out[count].spare = bytes[i + 1] & 0x07;
        count++;
    }
    return count;
}

/* The goto lands in the body of the if, which is otherwise never run. */
static int retries(int failures)
{
    int attempts;

    if (failures > 3)
        goto give_up;
    attempts = failures + 1;
    if (0)
    give_up:
        attempts = -1;
    return attempts;
}

static int mode_for(int kind, int append)
{
    return kind == KIND_READ ?
        MODE_READ :
        append ?
        MODE_APPEND :
        MODE_WRITE;
}

static int grade(const struct sample *s)
{
    int result;

    result = s->level > 10 ? s->spare > 3 ?
        3 :
        2 :
        s->level > 5;
    return result;
}

int main(void)
{
    struct sample samples[4];
    static signed
        scale = 3;
    signed total = 0;
    int n;
    int i;

    printf("table from %s, line %d\n", raw_file, raw_line);
    printf("this is line %d of %s\n", __LINE__, __FILE__);
    n = decode(raw, (int) sizeof raw, samples);
    for (i = 0; i < n; i++) {
        total += (signed) samples[i].level * scale;
        printf("sample %d: level %d channel %d spare %d grade %d\n", i, samples[i].level,
               samples[i].channel, samples[i].spare, grade(&samples[i]));
    }
    printf("total %d, checksum %d\n", total, checksum(raw, (int) sizeof raw));
    printf("signed is int: %d\n", sizeof(signed) == sizeof(int));
    printf("retries: %d %d %d\n", retries(0), retries(2), retries(5));
    printf("modes: %d %d %d\n", mode_for(KIND_READ, 0), mode_for(KIND_WRITE, 0), mode_for(KIND_WRITE, 1));
    if (config_error() != 0)
        return 1;
    return 0;
}
