/* ANSI to K&R translation by VORN v1.08, by Tavrel */
/* Prototypes for both kinds of compiler: OF drops them for K&R. */
#ifdef __STDC__
#define OF(args) args
#else
#define OF(args) ()
#endif
#define __P(args) OF(args)

extern int deflate OF((z_streamp strm, int flush));
extern char *version OF(());
int foo __P((int a, char *b));
int bar();
static int configError (  ) NORETURN;
