// An initialised array, structure or union declared on an indented line
// becomes static, since K&R compilers cannot initialise automatic aggregates:
//     int a[3] = {1, 2, 3};        becomes        static int a[3] = {1, 2, 3};
// An "auto" in front of the declaration gives way to the "static".
// Left alone on purpose: lines in the first column (file-scope declarations),
// scalars, declarations that already name a storage class, and statements
// such as "interval[i] = 0;" or "char *s = name[0];", whose type word or
// brackets are not those of an initialised aggregate.
// In strict mode the line notes what it did, for the structure stage.
#include <array>
#include <string>
#include <string_view>

#include "driver/scan.h"
#include "driver/text.h"
#include "driver/translator.h"

namespace vorn {

namespace {

constexpr std::array<std::string_view, 10> type_keywords = {
    "auto", "char", "double", "int", "float", "long", "short", "struct", "union", "unsigned",
};

// True when `text` begins with `word` standing as a whole word.
bool starts_with_word(std::string_view text, std::string_view word)
{
    return text.starts_with(word) && (text.size() == word.size() || !is_ident_char(text[word.size()]));
}

// True when `text` begins with one of type_keywords as a whole word, so
// "interval" and "automaton" are not taken for "int" and "auto".
bool starts_with_type_keyword(std::string_view text)
{
    for (std::string_view keyword : type_keywords) {
        if (starts_with_word(text, keyword))
            return true;
    }
    return false;
}

// True when an array's brackets stand before the first "=": the first "["
// and the first "]" of the line, in that order. Brackets after the "=" belong
// to the initialiser ("char *s = name[0];"), which a static could not take.
bool has_array_declarator(std::string_view line, std::size_t equals)
{
    std::size_t open = line.find('[');
    std::size_t close = line.find(']');
    return open != std::string_view::npos && close != std::string_view::npos && open < close
           && close < equals;
}

// True when what follows the first "=" begins, after blanks, with "{": a
// structure set from another one ("struct point *p = &q;") stays automatic.
bool has_brace_initialiser(std::string_view line, std::size_t equals)
{
    std::size_t pos = equals + 1;
    while (pos < line.size() && is_white(line[pos]))
        ++pos;
    return pos < line.size() && line[pos] == '{';
}

bool is_initialised_aggregate(std::string_view line, std::size_t start)
{
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    if (has_array_declarator(line, equals))
        return true;
    std::string_view declaration = line.substr(start);
    return (starts_with_word(declaration, "struct") || starts_with_word(declaration, "union"))
           && has_brace_initialiser(line, equals);
}

} // namespace

void aggregate_init_to_static(Context& ctx, std::string& line)
{
    if (line.empty() || !is_white(line[0]) || !has_trigger(ctx, line, Trigger::Equals))
        return;
    std::size_t start = 0;
    while (start < line.size() && is_white(line[start]))
        ++start;
    std::string_view declaration = std::string_view(line).substr(start);
    if (!starts_with_type_keyword(declaration) || !is_initialised_aggregate(line, start))
        return;
    // Strict mode keeps a comment's text, and the "=" must be code.
    if (is_strict_comment(ctx, line, start) || is_strict_comment(ctx, line, line.find('=')))
        return;
    std::size_t length = 0;
    if (starts_with_word(declaration, "auto")) {
        // "auto" and the blank after it; a non-blank such as the "*" of
        // "auto *p[2]" belongs to the declarator and stays.
        length = 4;
        if (start + length < line.size() && is_white(line[start + length]))
            ++length;
    }
    // Strict mode's structure stage sees the whole declaration and its
    // block: it keeps the aggregate automatic where it can, and then puts
    // back what this pass deleted.
    if (ctx.options.strict)
        ctx.made_static = line.substr(start, length);
    line.erase(start, length);
    insert_text(line, start, "static ");
    line_changed(ctx, Edit::NoTriggers);
}

} // namespace vorn
