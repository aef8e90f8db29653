// The functions of the C89 library whose parameters are not all int or
// char *, with their prototypes as the translation spells them (char * for
// void *, no const), so that "fseek(fp, 0, 0)" and "sqrt(2)" get their
// casts without their headers being read. A prototype in the input takes a
// function's place here. The standard streams and errno are known too, so
// that "fputs(s, stderr)" needs no cast. Parameters of va_list, jmp_buf,
// div_t and the other library types that may be arrays or structs are
// never cast (see call_casts.cpp).
#include "structure/know/builtin_library.h"

#include <string_view>

#include "structure/know/declared_types.h"
#include "structure/read/tokens.h"

namespace vorn {

namespace {

constexpr std::string_view library[] = {
    // <stdio.h>
    "int fclose(FILE *);",
    "int fflush(FILE *);",
    "FILE *freopen(char *, char *, FILE *);",
    "void setbuf(FILE *, char *);",
    "int setvbuf(FILE *, char *, int, size_t);",
    "int fprintf(FILE *, char *, ...);",
    "int fscanf(FILE *, char *, ...);",
    "int vfprintf(FILE *, char *, va_list);",
    "int vprintf(char *, va_list);",
    "int vsprintf(char *, char *, va_list);",
    "int fgetc(FILE *);",
    "char *fgets(char *, int, FILE *);",
    "int fputc(int, FILE *);",
    "int fputs(char *, FILE *);",
    "int getc(FILE *);",
    "int putc(int, FILE *);",
    "int ungetc(int, FILE *);",
    "size_t fread(char *, size_t, size_t, FILE *);",
    "size_t fwrite(char *, size_t, size_t, FILE *);",
    "int fgetpos(FILE *, fpos_t *);",
    "int fseek(FILE *, long, int);",
    "int fsetpos(FILE *, fpos_t *);",
    "long ftell(FILE *);",
    "void rewind(FILE *);",
    "void clearerr(FILE *);",
    "int feof(FILE *);",
    "int ferror(FILE *);",
    "extern FILE *stdin, *stdout, *stderr;",
    // <stdlib.h>
    "double strtod(char *, char **);",
    "long strtol(char *, char **, int);",
    "unsigned long strtoul(char *, char **, int);",
    "void srand(unsigned);",
    "char *calloc(size_t, size_t);",
    "void free(char *);",
    "char *malloc(size_t);",
    "char *realloc(char *, size_t);",
    "int atexit(void (*)(void));",
    "char *bsearch(char *, char *, size_t, size_t, int (*)(char *, char *));",
    "void qsort(char *, size_t, size_t, int (*)(char *, char *));",
    "long labs(long);",
    "ldiv_t ldiv(long, long);",
    "int mblen(char *, size_t);",
    "int mbtowc(wchar_t *, char *, size_t);",
    "int wctomb(char *, wchar_t);",
    "size_t mbstowcs(wchar_t *, char *, size_t);",
    "size_t wcstombs(char *, wchar_t *, size_t);",
    // <string.h>
    "char *memcpy(char *, char *, size_t);",
    "char *memmove(char *, char *, size_t);",
    "char *strncpy(char *, char *, size_t);",
    "char *strncat(char *, char *, size_t);",
    "int memcmp(char *, char *, size_t);",
    "int strncmp(char *, char *, size_t);",
    "size_t strxfrm(char *, char *, size_t);",
    "char *memchr(char *, int, size_t);",
    "char *memset(char *, int, size_t);",
    // <math.h>
    "double acos(double), asin(double), atan(double), atan2(double, double);",
    "double cos(double), sin(double), tan(double);",
    "double cosh(double), sinh(double), tanh(double);",
    "double exp(double), log(double), log10(double);",
    "double frexp(double, int *);",
    "double ldexp(double, int);",
    "double modf(double, double *);",
    "double pow(double, double);",
    "double sqrt(double);",
    "double ceil(double), floor(double), fabs(double);",
    "double fmod(double, double);",
    // <time.h>
    "double difftime(time_t, time_t);",
    "time_t mktime(struct tm *);",
    "time_t time(time_t *);",
    "char *asctime(struct tm *);",
    "char *ctime(time_t *);",
    "struct tm *gmtime(time_t *);",
    "struct tm *localtime(time_t *);",
    "size_t strftime(char *, size_t, char *, struct tm *);",
    // <signal.h>
    "void (*signal(int, void (*)(int)))(int);",
    // <errno.h>
    "extern int errno;",
    // <ctype.h>, <locale.h>, <setjmp.h> and the rest of <stdio.h>,
    // <stdlib.h> and <string.h> take int and char * alone, or (longjmp's
    // jmp_buf) what no cast can name.
};

} // namespace

void learn_builtin_library(Tables& tables)
{
    Buffer buffer;
    CodeStorage storage;
    Record record;
    for (std::string_view declaration : library) {
        buffer.lines.assign(1, std::string(declaration));
        buffer.tokens.clear();
        tokenize_code(buffer.lines.front(), 0, 0, buffer.tokens);
        const Code code(buffer, buffer.tokens, 0, buffer.tokens.size() - 1, storage);
        const Declaration d = read_declaration(code, tables.typedef_names, 0, code.size(), Form::Full);
        for (const Declarator& dr : d.declarators) {
            if (dr.name == no_position)
                continue;
            declared_record(code, d, dr, record);
            tables.types.add_builtin(code.text(dr.name), record.declared());
        }
    }
}

} // namespace vorn
