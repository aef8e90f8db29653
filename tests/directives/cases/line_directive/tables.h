int table_line = __LINE__; /* its own line 1, its own name */
char *table_file = __FILE__;
#line 7
int table_moved = __LINE__;
