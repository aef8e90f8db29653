/*
 * squeeze.c: a small compression library written as the widely used ones
 * are, its header part first: a configuration that defines const away for
 * a K&R compiler, offset and pointer types named by macros (z_off_t, defined
 * in two branches, and a pointer typedef made from it), FAR, ZEXPORT and
 * ZEXTERN words around declarators, names made by a macro (SQ_API(name)),
 * lists written "(\n void\n )", an attribute macro with arguments before a
 * name, a parameter written as a macro call, and a variadic error reporter
 * with fixed parameters that formats with vsprintf. Its long offset
 * parameters receive int arguments, which a 16-bit int machine reads wrongly
 * without a cast. It prints Adler-32 checksums of a text and of its run-length
 * encoding, and decodes that again.
 */
#include <stdio.h>
#include <stdarg.h>
#include <string.h>

/* The configuration, as for compilers of both kinds. */
#ifndef __STDC__
#  ifndef const
#    define const
#  endif
#endif
#ifdef SQ_SMALL_OFFSETS
#  define z_off_t int
#else
#  define z_off_t long
#endif
#define FAR
#define ZEXPORT
#define ZEXTERN extern
#define SQ_CALLBACK
#define SQ_EXTERN extern
#define SQ_API(name) name
#define UNUSED(declaration) declaration
#define local static
#if defined(__GNUC__) && __GNUC__ >= 4
#  define SQ_ALLOC_SIZE(items, size) __attribute__((alloc_size(items, size)))
#else
#  define SQ_ALLOC_SIZE(items, size)
#endif

typedef unsigned char Byte;
typedef Byte FAR Bytef;
typedef unsigned long uLong;
typedef void FAR *voidpf;
typedef z_off_t FAR *z_offp;

#define SQ_OK 0
#define SQ_BUF_ERROR (-5)
#define SQ_DATA_ERROR (-3)

typedef struct sq_stream_s {
    const Bytef *next_in;
    unsigned avail_in;
    Bytef *next_out;
    unsigned avail_out;
    z_off_t total_out, position;
    int err;
    char msg[80];
    voidpf (SQ_CALLBACK *zalloc)(voidpf opaque, unsigned items, unsigned size);
    voidpf opaque;
} sq_stream;

ZEXTERN const char * ZEXPORT sq_version (
    void
    );
ZEXTERN const char * ZEXPORT sq_strerror (int err);
ZEXTERN uLong ZEXPORT sq_adler32 (uLong adler, const Bytef FAR *buf, unsigned len);
ZEXTERN z_off_t ZEXPORT sq_seek (sq_stream FAR *strm, z_off_t offset,
                                 int whence);
ZEXTERN int ZEXPORT sq_tell (sq_stream FAR *strm, z_offp pos, z_off_t *total);
SQ_EXTERN int SQ_API(rle_encode) (
      sq_stream *strm,
      int limit );
SQ_EXTERN int SQ_API(rle_decode) ( sq_stream *strm );

/* The error reporter: the place of a fault is a long offset. */
local int sq_error(sq_stream *strm, int code, z_off_t where,
                   const char *fmt, ...)
{
    va_list ap;
    int length = sprintf(strm->msg, "at %ld: ", (long) where);

    va_start(ap, fmt);
    vsprintf(strm->msg + length, fmt, ap);
    va_end(ap);
    return strm->err = code;
}

const char * ZEXPORT sq_version (
    void
    )
{
    return "1.2.3";
}

const char * ZEXPORT sq_strerror(int err)
{
    return err == SQ_OK ? "ok" : err == SQ_BUF_ERROR ? "buffer error" : "data error";
}

uLong ZEXPORT sq_adler32(uLong adler, const Bytef FAR *buf, unsigned len)
{
    uLong a = adler & 0xffffL, b = (adler >> 16) & 0xffffL;

    while (len-- > 0) {
        a = (a + *buf++) % 65521L;
        b = (b + a) % 65521L;
    }
    return (b << 16) | a;
}

z_off_t ZEXPORT sq_seek(sq_stream FAR *strm, z_off_t offset, int whence)
{
    z_off_t target = whence == 0 ? offset : strm->position + offset;

    if (target < 0)
        return sq_error(strm, SQ_DATA_ERROR, target, "negative seek");
    return strm->position = target;
}

/* Gives the position and the count written, each where asked for. */
int ZEXPORT sq_tell(sq_stream FAR *strm, z_offp pos, z_off_t *total)
{
    if (pos == 0 && total == 0)
        return sq_error(strm, SQ_DATA_ERROR, -1, "nothing asked");
    if (pos != 0)
        *pos = strm->position;
    if (total != 0)
        *total = strm->total_out;
    return SQ_OK;
}

local int put_byte(sq_stream *strm, int c)
{
    if (strm->avail_out == 0)
        return sq_error(strm, SQ_BUF_ERROR, strm->total_out,
                        "output full, %u bytes left", strm->avail_in);
    *strm->next_out++ = (Byte) c;
    strm->avail_out--;
    strm->total_out++;
    return SQ_OK;
}

/* Runs of up to limit bytes, each written as its length and its byte. */
int SQ_API(rle_encode) ( sq_stream *strm, int limit ) {
    while (strm->avail_in > 0) {
        int run = 1;

        while (run < limit && (unsigned) run < strm->avail_in
               && strm->next_in[run] == strm->next_in[0])
            run++;
        if (put_byte(strm, run) != SQ_OK || put_byte(strm, strm->next_in[0]) != SQ_OK)
            return strm->err;
        strm->next_in += run;
        strm->avail_in -= run;
    }
    return SQ_OK;
}

/* Reads the pairs back; a run of length 0 is a fault in the data. */
int SQ_API(rle_decode) (sq_stream *strm)
{
    for (; strm->avail_in >= 2; strm->next_in += 2, strm->avail_in -= 2) {
        int run = strm->next_in[0];

        if (run == 0)
            return sq_error(strm, SQ_DATA_ERROR, strm->total_out,
                            "empty run of %d", strm->next_in[1]);
        while (run-- > 0)
            if (put_byte(strm, strm->next_in[1]) != SQ_OK)
                return strm->err;
    }
    return SQ_OK;
}

/* A bump allocator over a static pool, as a caller's zalloc would be. */
local Byte pool[1024];
local unsigned pool_used;

local voidpf SQ_ALLOC_SIZE(2, 3) pool_alloc(voidpf opaque, unsigned items, unsigned size)
{
    voidpf p = (voidpf) (pool + pool_used);

    if (opaque != (voidpf) pool || items * size > sizeof pool - pool_used)
        return (voidpf) 0;
    pool_used += items * size;
    return p;
}

local void pool_free(voidpf opaque, UNUSED(voidpf address))
{
    if (opaque == (voidpf) pool)
        pool_used = 0;
}

local void sq_init(sq_stream *strm, const Bytef *in, unsigned in_len,
                   Bytef *out, unsigned out_len)
{
    memset(strm, 0, sizeof *strm);
    strm->next_in = in;
    strm->avail_in = in_len;
    strm->next_out = out;
    strm->avail_out = out_len;
    strm->zalloc = pool_alloc;
    strm->opaque = (voidpf) pool;
}

int main(void)
{
    static const char text[] = "a rose is a rose is a rose, "
                               "aaaaaaaabbbbbbbbbbbbcc and a rose is a rose";
    const Bytef *in = (const Bytef *) text;
    unsigned len = (unsigned) strlen(text), half = len / 2;
    Bytef *packed, *unpacked;
    sq_stream strm;
    z_off_t where = 0, total = 0;
    int step, rc;

    printf("squeeze %s\n", sq_version());
    sq_init(&strm, in, len, 0, 0);
    packed = (Bytef *) strm.zalloc(strm.opaque, 2, 256);
    unpacked = (Bytef *) strm.zalloc(strm.opaque, 256, 1);
    printf("text %u bytes, adler %08lx\n", len, sq_adler32(1, in, len));
    printf("halves adler %08lx\n", sq_adler32(sq_adler32(1, in, half), in + half, len - half));

    sq_init(&strm, in, len, packed, 512);
    rc = rle_encode(&strm, 9);
    printf("rle rc %d, out %ld\n", rc, (long) strm.total_out);
    printf("rle adler %08lx\n", sq_adler32(1L, packed, (unsigned) strm.total_out));
    sq_init(&strm, packed, (unsigned) (strm.next_out - packed), unpacked, 256);
    rc = rle_decode(&strm);
    printf("unrle rc %d, same %d\n", rc,
           strm.total_out == (z_off_t) len && memcmp(unpacked, text, len) == 0);
    sq_init(&strm, in, len, packed, 10);
    rc = rle_encode(&strm, 4);
    printf("small rc %d (%s): %s\n", rc, sq_strerror(rc), strm.msg);
    packed[2] = 0;
    sq_init(&strm, packed, 4, unpacked, 256);
    printf("bad rc %d: %s\n", rle_decode(&strm), strm.msg);

    for (step = 1000; step <= 20000; step *= 2)
        printf("seek %d -> %ld\n", step, (long) sq_seek(&strm, step, 1));
    printf("over %ld, ", (long) sq_seek(&strm, 20000, 1));
    printf("tell %d, ", sq_tell(&strm, &where, 0));
    printf("at %ld, back %ld, ", (long) where, (long) sq_seek(&strm, -step, 1));
    printf("tell %d, ", sq_tell(&strm, 0, &total));
    printf("total %ld\n", (long) total);
    printf("none %d: %s\n", sq_tell(&strm, 0, 0), strm.msg);
    printf("far %d: %s\n", (int) sq_seek(&strm, -40000L, 0), strm.msg);
    pool_free(strm.opaque, packed);
    printf("pool %u\n", pool_used);
    return 0;
}
