/* Written by a generator from parse.y. */
#line 1000 "parse.y"
#if 1000 != __LINE__
#error "__LINE__ does not follow #line"
#endif
static int rule_line = __LINE__; /* 1003 */
static char *rule_file = __FILE__;
#include "tables.h"
static int back_line = __LINE__; /* 1006: the includer counts on */
static char *back_file = __FILE__;
# 40 "scan.l" 1
int lexer_line = __LINE__;
#define SCAN_LINE 60
#define SCAN_FILE "scan.l"
#line SCAN_LINE SCAN_FILE
int macro_line = __LINE__; /* 60 */
#line YYLINE
int unknown_line = __LINE__; /* left to the compiler */
char *unknown_file = __FILE__;
enum state {
