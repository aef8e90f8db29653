/*
 * Declarations in the styles of two widely used libraries: export and
 * calling-convention macros around the declarators, names made by a
 * macro, headers written per configuration. None of this is part of
 * the API (yet);
 * a prototype here, int f(int a); const void __LINE__, stays as written.
 */
#define FAR
#define ZEXPORT
#define CDECL
#define ATTR
#define UNUSED(x) x
#define BZ_API(f) f
#define BZ_EXTERN extern
#define ALLOC_SIZE(n)
#define NS(x) x

typedef unsigned char FAR Bytef;
typedef unsigned long crc_t;
typedef struct stream_s bz_stream;

struct allocator {
    char *(CDECL *alloc_fn)(void *opaque, unsigned items);
    void (CDECL *free_fn)(void *opaque, void *address);
};

BZ_EXTERN int BZ_API(BZ2_bzCompressInit) (
      bz_stream *strm,
      int        blockSize100k
   );
BZ_EXTERN const char * BZ_API(BZ2_bzlibVersion) (
      void
   );
void * ALLOC_SIZE(2) pool_alloc(void *pool, unsigned size);
static const char *NS(names)[] = { "crc", "adler" };

int BZ_API(BZ2_bzCompressInit)
   ( bz_stream *strm,
     int blockSize100k )
{
    return blockSize100k + (strm != 0);
}

crc_t ZEXPORT crc_update(crc_t crc, const Bytef FAR *buf, unsigned len)
{
    while (len-- > 0)
        crc = (crc << 1) ^ *buf++;
    return crc;
}

char * ZEXPORT name_of(int err, UNUSED(char *unused))
{
    return err ? (char *) NS(names)[0] : (char *) 0;
}

#ifdef LARGE_BUFFERS
static int fill(void *u, const char *s, int n)
#else
static int fill(void *u, const char *s)
#endif
{
    return u != s;
}

#ifdef TESTING
char *
#else
static char *
#endif
grab(unsigned size, int line) {
    return (char *) 0 + size + line;
}

int check(void)
{
    int (ATTR *hook)(void) = (int (ATTR *)(void)) 0;
    return hook == 0 && *(NS(names)[0] + 1) == 'r';
}
