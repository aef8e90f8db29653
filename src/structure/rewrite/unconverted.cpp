// What C99 and C11 have and no K&R compiler can be given, left as written
// with a warning each (one of a kind a construct):
//     int row[n];                  a variable-length array (n a parameter or a local)
//     struct { union { int i; float f; }; } v;   an anonymous member
//     x = ({ int t = f(); t * t; });             a statement expression
//     _Pragma("once")              a pragma operator
//     caf\u00e9, "\u00e9"          universal character names
// long long and _Complex are newer_keywords.cpp's; _Generic is warned
// about where the keywords are converted.
#include <string>
#include <string_view>

#include "structure/know/declared_types.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

// True when the text of a literal holds \u or \U outside its other escapes.
bool has_universal_name(std::string_view literal)
{
    for (std::size_t i = 0; i + 1 < literal.size(); ++i) {
        if (literal[i] != '\\')
            continue;
        if (literal[i + 1] == 'u' || literal[i + 1] == 'U')
            return true;
        ++i;
    }
    return false;
}

bool has_wide_prefix(std::string_view literal)
{
    return literal.front() == 'L' || literal.front() == 'u' || literal.front() == 'U';
}

// True when the extent [first, end) depends on a value known only as the
// program runs: a parameter or a local, or a call. The operand of sizeof
// does not count.
bool is_variable_extent(const Code& code, const NameLookup& names, std::size_t first, std::size_t end)
{
    const Tables& tables = names.tables;
    for (std::size_t pos = first; pos < end; ++pos) {
        if (code.is(pos, "sizeof")) {
            if (code.is_punctuator(pos + 1, '(') && code.partner(pos + 1) != no_position)
                pos = code.partner(pos + 1);
            else
                ++pos;
            continue;
        }
        if (!code.is_identifier(pos) || code.word(pos) != Word::Other)
            continue;
        const std::string_view name = code.text(pos);
        if (tables.types.macro(name) != nullptr)
            continue;
        if (code.is_punctuator(pos + 1, '('))
            return true;
        const Type* t = names.variable(name);
        const Declared* global = tables.types.global_declared(name);
        if (t != nullptr && (global == nullptr || t != &type_of(tables, *global)))
            return true;
    }
    return false;
}

void warn_variable_arrays(const Construct& c, const FormsPlace& place)
{
    const Code& code = c.code;
    for (const Declarator& dr : place.declaration->declarators) {
        for (const DeclaratorStep& step : dr.steps) {
            if (step.kind == DeclaratorStep::Kind::Array
                && is_variable_extent(code, *place.names, step.open + 1, step.close)) {
                c.buffer.warn(code.token(step.open).line,
                              "Variable-length array " + std::string(dr.name != no_position ? code.text(dr.name) : "")
                                  + " not converted");
                return;
            }
        }
    }
}

} // namespace

void warn_unconverted(const Construct& c, Range range, const FormsPlace& place)
{
    const Code& code = c.code;
    if (place.anonymous_member)
        c.warn("Anonymous structure or union member not converted");
    if (place.declaration != nullptr && place.names != nullptr && place.scope == Scope::Block)
        warn_variable_arrays(c, place);
    bool statement_expression = false;
    bool pragma = false;
    bool universal = false;
    for (std::size_t pos = range.first; pos < range.end; ++pos) {
        const TokenKind kind = code.kind(pos);
        if (kind == TokenKind::Punctuator) {
            if (!statement_expression && code.is_punctuator(pos, '(') && code.is_punctuator(pos + 1, '{')) {
                c.buffer.warn(code.token(pos).line, "Statement expression not converted");
                statement_expression = true;
            } else if (!universal && code.is_punctuator(pos, '\\') && code.is_identifier(pos + 1)
                       && (code.token(pos + 1).lead == 'u' || code.token(pos + 1).lead == 'U')) {
                c.buffer.warn(code.token(pos).line, "Universal character name not converted");
                universal = true;
            }
        } else if (kind == TokenKind::Identifier) {
            if (!pragma && code.is(pos, "_Pragma")) {
                c.buffer.warn(code.token(pos).line, "_Pragma operator not converted");
                pragma = true;
            }
        } else if (kind == TokenKind::String || kind == TokenKind::CharConstant) {
            const std::string_view text = code.text(pos);
            // A wide character constant is c99_forms.cpp's, which gives its value.
            if (!universal && !(kind == TokenKind::CharConstant && has_wide_prefix(text)) && has_universal_name(text)) {
                c.buffer.warn(code.token(pos).line, "Universal character name not converted");
                universal = true;
            }
        }
    }
}

} // namespace vorn
