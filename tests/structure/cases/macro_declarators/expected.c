/* ANSI to K&R translation by VORN v1.08, by Tavrel */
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
    char *(CDECL *alloc_fn)();
    int (CDECL *free_fn)();
};

BZ_EXTERN int BZ_API(BZ2_bzCompressInit) (


   );
BZ_EXTERN char * BZ_API(BZ2_bzlibVersion) (

   );
char * ALLOC_SIZE(2) pool_alloc();
static char *NS(names)[] = { "crc", "adler" };

int BZ_API(BZ2_bzCompressInit)
   ( strm,
     blockSize100k )
bz_stream *strm;
int blockSize100k;
{
    return blockSize100k + (strm != 0);
}

crc_t ZEXPORT crc_update( crc, buf, len )
crc_t crc;
Bytef FAR *buf;
unsigned len;
{
    while (len-- > 0)
        crc = (crc << 1) ^ *buf++;
    return crc;
}

char * ZEXPORT name_of( err, unused )
int err;
UNUSED(char *unused);
{
    return err ? (char *) NS(names)[0] : (char *) 0;
}

#ifdef LARGE_BUFFERS
static int fill( u, s, n )
char *u;
char *s;
int n;
#else
static int fill( u, s )
char *u;
char *s;
#endif
{
    return u != s;
}

#ifdef TESTING
char *
#else
static char *
#endif
grab( size, line )
unsigned size;
int line;
{
    return (char *) 0 + size + line;
}

int check()
{
    int (ATTR *hook)() = (int (ATTR *)()) 0;
    return hook == 0 && *(NS(names)[0] + 1) == 'r';
}
