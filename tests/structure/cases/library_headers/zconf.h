/* The offset types of a configuration header: one macro defined in each
 * branch, so which type it names depends on the build. */
#define z_off_t long
#ifdef LARGE_FILES
#  define z_off64_t off64_t
#else
#  define z_off64_t z_off_t
#endif
