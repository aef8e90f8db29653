/*
 * <varargs.h> as a K&R compiler for the i386 had it, for the compatibility
 * runs: gcc no longer ships one. A call puts its arguments on the stack one
 * after another, each promoted and taking a multiple of four bytes, so the
 * parameter va_alist, declared last, stands where the variable arguments
 * begin, and va_arg steps over one of them at a time. It holds for code
 * built with gcc -m32 -fno-inline, whose stack arguments stay where the
 * caller put them; va_arg takes promoted types only (int, not char).
 */
#ifndef VARARGS_H
#define VARARGS_H

typedef char *va_list;

#define va_dcl int va_alist;
#define va_start(ap) ((ap) = (va_list) &va_alist)
#define va_arg(ap, type) (((type *) ((ap) += sizeof(type)))[-1])
#define va_end(ap)

#endif
