char *f = __FILE__;
int l = __LINE__;
