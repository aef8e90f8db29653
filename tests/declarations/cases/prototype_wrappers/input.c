/* Prototypes for both kinds of compiler: OF drops them for K&R. */
#ifdef __STDC__
#  define OF(args) args
#else
#  define OF(args) ()
#endif
#define __P(args) OF(args)

extern int deflate OF((z_streamp strm, int flush));
extern const char *version OF((void));
int foo __P((int a, const char *b));
int bar(int a, char *b);
static void configError ( void ) NORETURN;
