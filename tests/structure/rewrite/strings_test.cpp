#include <gtest/gtest.h>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;

TEST(StrictStrings, AdjacentLiteralsAreJoined)
{
    expect_strict({
        {"char *s = \"abc\" \"def\";", "char *s = \"abcdef\";"},
        {"char *s = \"abc\" /* note */ \"def\";", "char *s = /* note */ \"abcdef\";"},
        // Over several lines: where the last piece was, the other lines left blank.
        {"int f() {\n    printf(\"usage: %s\\n\"\n           \"  -x\\n\", prog);\n}",
         "int f() {\n    printf(\n           \"usage: %s\\n  -x\\n\", prog);\n}"},
        {"char *m[] = {\n    \"one\"\n    \"two\",\n    \"three\"\n};", "char *m[] = {\n\n    \"onetwo\",\n    \"three\"\n};"},
        // A final octal escape is padded so that it takes no digit of the next piece.
        {"char *s = \"\\1\" \"2\" \"\\12\" \"3\" \"\\123\" \"4\";", "char *s = \"\\0012\\0123\\1234\";"},
        {"char *s = \"\\\\1\" \"2\";", "char *s = \"\\\\12\";"}, // an escaped backslash is no escape
        {"char *s = \"\\x41\" \"B\";", "char *s = \"\\101B\";"},   // the escape pass made the \\x octal
        {"#define USAGE \"a\\n\" \\\n              \"b\\n\"", "#define USAGE \\\n              \"a\\nb\\n\""},
    });
    // Joined with their prefix, and left wide with a warning.
    expect_strict_warnings({
        {"wchar_t *w = L\"a\" L\"b\";", "wchar_t *w = L\"ab\";",
         "wchar_t *w = L\"a\" L\"b\";\nmain.c:1: WARNING: Wide string literal not converted\n"},
    });
}

TEST(StrictStrings, WhatIsNotJoined)
{
    expect_strict({
        {"/* \"a\" \"b\" */", "/* \"a\" \"b\" */"},
        {"#error \"a\" \"b\"", "#error \"a\" \"b\""},
        {"char *s[] = { \"a\", \"b\" };", "char *s[] = { \"a\", \"b\" };"},
        {"char c = '\"'; char *s = \"x\";", "char c = '\"'; char *s = \"x\";"},
    });
    expect_strict_warnings({
        {"#include \"a\" \"b\"", "#include \"a\" \"b\"",
         "#include \"a\" \"b\"\nmain.c:1: WARNING: Include file \"a\" not found: its declarations are unknown\n"},
    });
    expect_strict_warnings({
        {"int f() {\n    printf(\"%\" PRId64 \"\\n\", v);\n}", "int f() {\n    printf(\"%\" PRId64 \"\\n\", v);\n}",
         "    printf(\"%\" PRId64 \"\\n\", v);\nmain.c:2: WARNING: String literal beside macro PRId64 not joined\n"},
        {"char *s = \"a\"\n#ifdef X\n\"b\"\n#endif\n;", "char *s = \"a\"\n#ifdef X\n\"b\"\n#endif\n;",
         "char *s = \"a\"\nmain.c:1: WARNING: String literals around a directive not joined\n"},
    });
}

} // namespace
} // namespace vorn
