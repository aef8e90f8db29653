/* A scanner whose token kinds are enumerators; one table borrows a name
   for a while and gives it back. */
enum kind { K_NAME, K_COLON, K_COMMA = 10, K_END };

#define K_COLON K_NAME          /* the old table has no colons */
static int old_table[] = { K_NAME, K_COLON };
#undef K_COLON

static int new_table[] = { K_NAME, K_COLON, K_COMMA, K_END };
#undef K_END
int last = K_END;
