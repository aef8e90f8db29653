// The scan goes one character class at a time and gives up at the first
// thing a rewrite may want: a trigger word, a literal beside another, a
// list with something in it, a directive.
#include "structure/plain_lines.h"

#include "structure/read/chars.h"
#include "structure/read/line_search.h"
#include "structure/read/words.h"

namespace vorn {

namespace {

// True when a word on a line of whole pieces, ending at `end`, asks for a
// rewrite: one to delete, one to warn about, one to learn (a typedef name;
// a float parameter of a K&R header; an enumeration), or va_start, whose
// call may lose an argument.
bool is_trigger_word(std::string_view word, std::string_view line, std::size_t end, bool kr_parameters)
{
    switch (word[0]) {
    case 'e':
        // Left by the keyword pass only where it saw no code, as on a line
        // whose NUL hides the end of a comment from it.
        return is_word(word, "enum");
    case 't':
        return is_word(word, "typedef");
    case 'f':
        return kr_parameters && is_word(word, "float");
    case 'i':
        return is_word(word, "inline");
    case 'r':
        return is_word(word, "restrict");
    case 'v':
        return is_word(word, "va_start");
    case '_':
        return is_word(word, "__inline") || is_word(word, "_Bool") || is_word(word, "__func__")
               || is_word(word, "_Static_assert") || is_word(word, "_Pragma") || is_word(word, "_Complex");
    case 'l': {
        if (!is_word(word, "long"))
            return false;
        std::size_t i = end;
        while (i < line.size() && is_blank_char(line[i]))
            ++i;
        return line.substr(i).starts_with("long"); // long long
    }
    default:
        return false;
    }
}

// The end of the literal whose opening quote is at `open`, one past its
// closing quote; npos when it does not close on the line, or when it holds
// a universal character name (\u00e9), which a rewrite warns about.
std::size_t end_of_literal(std::string_view text, std::size_t open)
{
    const char quote = text[open];
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            if (++i < text.size() && (text[i] == 'u' || text[i] == 'U'))
                return std::string_view::npos;
        } else if (text[i] == quote) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// True when a number is a hexadecimal floating constant or a long long one,
// which rewrites convert or warn about; `end` is one past its name
// characters, where a "." or an exponent's sign may go on.
bool is_trigger_number(std::string_view text, std::size_t first, std::size_t end)
{
    const std::string_view number = text.substr(first, end - first);
    if (number.size() > 1 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')
        && ((end < text.size() && text[end] == '.') || number.find_first_of("pP") != std::string_view::npos))
        return true;
    const char last = number.back();
    return (last == 'l' || last == 'L' || last == 'u' || last == 'U')
           && (number.find("ll") != std::string_view::npos || number.find("LL") != std::string_view::npos);
}

// The scan behind plain_line, one character class at a time.
class PlainLineScan {
public:
    PlainLineScan(std::string_view text, const ReaderView& view, const Rewriter& rewriter)
        : text(text), n(text.size()), view(view), scope(view.scope), kr_parameters(view.kr_parameters),
          rewriter(rewriter)
    {
    }

    // Scans from `first`, the line's first non-blank character.
    std::optional<PlainLine> run(std::size_t first)
    {
        for (std::size_t i = first; i < n; ++i) {
            const char c = text[i];
            switch (class_of(c)) {
            case CharClass::Blank:
                continue;
            case CharClass::Letter:
                if (!word(i))
                    return std::nullopt;
                continue;
            case CharClass::Digit: {
                const std::size_t start = i;
                while (i + 1 < n && is_name_char(text[i + 1]))
                    ++i;
                if (is_trigger_number(text, start, i + 1))
                    return std::nullopt;
                code('0', Seen::Other);
                continue;
            }
            case CharClass::Other:
                break;
            }
            switch (c) {
            case '"':
            case '\'': {
                const std::size_t end = end_of_literal(text, i);
                // A string beside another or beside a name (not a keyword) is for the joining rewrite.
                if (end == std::string_view::npos
                    || (c == '"'
                        && (seen == Seen::String || (seen == Seen::Name && classify_word(last_word) == Word::Other))))
                    return std::nullopt;
                i = end - 1;
                code(c, c == '"' ? Seen::String : Seen::Other);
                continue;
            }
            case '#':
            case '\\':
            case '\0': // of a line's tail, where `last` could not tell it from no code
                return std::nullopt;
            case '/':
                if (i + 1 < n && text[i + 1] == '/')
                    return ended(LexState::Code);
                if (i + 1 < n && text[i + 1] == '*') {
                    const std::size_t close = find_pair(text, '*', '/', i + 2);
                    if (close == std::string_view::npos)
                        return ended(LexState::InBlockComment);
                    i = close + 1;
                    continue;
                }
                break;
            case '{':
                if (!open_brace(i))
                    return std::nullopt;
                continue;
            case '}':
                if (!view.braces || line.closes || last != 0)
                    return std::nullopt;
                line.closes = true;
                scope = view.scope_outside;
                statement_start = true;
                may_declare = false;
                code('}', Seen::Other);
                continue;
            case '(':
                if (!parenthesis(i))
                    return std::nullopt;
                continue;
            case ')':
                if (depth > 0)
                    --depth;
                break;
            case ';':
            case ':':
                statement_start = true;
                may_declare = false;
                declares_array = false;
                break;
            case '[':
            case '.':
                // A designator, "[2] = x" or ".m = x", is for the list rewrite.
                if (scope == Scope::Initializer && (last == 0 || last == ',' || last == '{'))
                    return std::nullopt;
                if (c == '.')
                    break;
                if (!bracket(i))
                    return std::nullopt;
                declares_array = declares_array || may_declare;
                ++brackets;
                break;
            case '&':
                if (!address(i))
                    return std::nullopt;
                break;
            case ']':
                if (brackets > 0)
                    --brackets;
                break;
            case '=':
                // An initialised array in a body is for the aggregate rewrite.
                if (declares_array && depth == 0 && scope == Scope::Block)
                    return std::nullopt;
                break;
            default:
                break;
            }
            code(c, Seen::Other);
        }
        return ended(LexState::Code);
    }

private:
    enum class Seen : unsigned char { Nothing, Name, String, Other };

    // The line, if its code so far ends every piece it began.
    std::optional<PlainLine> ended(LexState after)
    {
        const bool cut_at_commas = scope == Scope::Initializer || scope == Scope::EnumList;
        // The reader counts brackets with parentheses: a "[" left open
        // holds its piece open past the line.
        const bool whole = depth == 0 && brackets == 0 && (last == 0 || last == ';' || last == '{' || last == '}'
                                          || (last == ',' && cut_at_commas));
        if (!whole)
            return std::nullopt;
        line.after = after;
        // A "}" can only begin the line: when it is the last code, it is the only code.
        line.code = last != 0 && last != '}';
        return line;
    }

    void code(char c, Seen kind)
    {
        if (line.opens)
            last = 'x'; // code after the "{": not a line this scan knows
        else
            last = c;
        seen = kind;
        after_parenthesis = false;
    }

    // "{" at the end of a statement in a body, after ")" or else or do,
    // opens a block.
    bool open_brace(std::size_t i)
    {
        if (!view.braces || line.opens || depth > 0 || scope != Scope::Block)
            return false;
        if (!(last == ')' || (seen == Seen::Name && (is_word(last_word, "else") || is_word(last_word, "do")))))
            return false;
        line.opens = true;
        code('{', Seen::Other);
        last = '{';
        (void) i;
        return true;
    }

    // The name that begins at `pos`, or an empty one.
    std::string_view name_at(std::size_t pos) const
    {
        std::size_t end = pos;
        while (end < n && is_name_char(text[end]))
            ++end;
        return pos < n && class_of(text[pos]) == CharClass::Letter ? text.substr(pos, end - pos) : std::string_view();
    }

    // A "[" that no C99 form fills: not a member's "[]", no parameter's
    // "[static 4]" or "[*]", no extent of a declaration in a body that names
    // a local or calls something.
    bool bracket(std::size_t i) const
    {
        const std::size_t next = next_code(i + 1);
        if (next == n)
            return true;
        if (text[next] == ']')
            return scope != Scope::Members;
        if (text[next] == '*')
            return next_code(next + 1) == n || text[next_code(next + 1)] != ']';
        const std::string_view word = name_at(next);
        if (word.empty())
            return true;
        if (is_word(word, "static") || classify_word(word) == Word::Qualifier)
            return false;
        if (scope != Scope::Block || !may_declare)
            return true;
        const std::size_t after = next_code(next + word.size());
        return !rewriter.names_local(word) && (after == n || text[after] != '(');
    }

    // An "&" that is no unary one before a function's name.
    bool address(std::size_t i) const
    {
        const bool after_operand = (last == 'a' && classify_word(last_word) == Word::Other) || last == '0' || last == ')'
                                   || last == ']' || last == '"' || last == '\'';
        if (after_operand || (i + 1 < n && text[i + 1] == '&') || (i > 0 && text[i - 1] == '&'))
            return true; // a binary "&", or "&&"
        const std::string_view word = name_at(next_code(i + 1));
        return word.empty() || !rewriter.names_function(word);
    }

    std::size_t next_code(std::size_t pos) const
    {
        while (pos < n && is_blank_char(text[pos]))
            ++pos;
        return pos;
    }

    // A word: no trigger of a rewrite, no string before a name, in a body no
    // declaration word right after a "(" (a cast's type name), and the note
    // whether the statement it begins may be a declaration.
    bool word(std::size_t& i)
    {
        std::size_t j = i + 1;
        while (j < n && is_name_char(text[j]))
            ++j;
        const std::string_view w(text.data() + i, j - i);
        if (seen == Seen::String)
            return false;
        if (j < n && (text[j] == '\'' || text[j] == '"')
            && (is_word(w, "L") || is_word(w, "u") || is_word(w, "U") || is_word(w, "u8")))
            return false; // a wide literal
        // A typedef that no rewrite changes is read from the text, as any
        // other declaration: outside bodies every name may begin one.
        if ((!is_word(w, "typedef") && is_trigger_word(w, text, j, kr_parameters))
            || (view.names && rewriter.needs_tokens(w)))
            return false;
        if (is_word(w, "typedef") || (scope != Scope::Block && scope != Scope::Initializer))
            line.declares = true;
        if (after_parenthesis && rewriter.declares(w))
            return false;
        // An element that begins "x:" names its member the old way: a
        // designator, for the list rewrite as ".x =" is; a comment may
        // stand before its ":".
        if (scope == Scope::Initializer && (last == 0 || last == ',' || last == '{')) {
            const std::size_t next = next_code(j);
            if (next < n && (text[next] == ':' || text[next] == '/'))
                return false;
        }
        if (statement_start) {
            // Whether "asm (...);" or "typeof (x) y;" declares is read from its tokens.
            if (scope == Scope::Block && classify_word(w) == Word::Attribute)
                return false;
            const std::size_t next = next_code(j);
            const std::size_t inside = next < n && text[next] == '(' ? next_code(next + 1) : n;
            const bool declarator_next = next < n
                                         && (text[next] == '*' || class_of(text[next]) == CharClass::Letter
                                             || (inside < n && text[inside] == '*'));
            may_declare = rewriter.declares(w) || (declarator_next && classify_word(w) == Word::Other);
            guessed_type = may_declare && !rewriter.declares(w);
            statement_start = false;
            if (may_declare && scope == Scope::Block)
                line.declares = true; // its names go into the tables
        } else if (may_declare && guessed_type && last == '*' && scope == Scope::Block && rewriter.declares(w)) {
            // "s *int x;": whether the first word is a type or an operand
            // is for the declaration parser to tell, as it does when the
            // block's lines go through the tokens.
            return false;
        }
        // A macro's brace list initialising an object in a body is for the
        // aggregate rewrite.
        if (scope == Scope::Block && may_declare && last == '=' && rewriter.is_brace_list_macro(w))
            return false;
        code('a', Seen::Name);
        last_word = w;
        i = j - 1;
        return true;
    }

    // "()" is nothing; a list with something in it is for the rewrites,
    // except in a body: there a call's or a condition's parentheses, not
    // nested and in no statement that may declare something, are plain.
    bool parenthesis(std::size_t& i)
    {
        // In a body, a call whose callee may have a prototype, or one through a pointer.
        const bool expressions = scope == Scope::Block || scope == Scope::Initializer;
        if (expressions && (last == ')' || last == ']' || (last == 'a' && rewriter.may_be_prototyped(last_word))))
            return false;
        const std::size_t j = next_code(i + 1);
        if (j < n && text[j] == ')') {
            i = j;
            code(')', Seen::Other);
            return true;
        }
        if (scope != Scope::Block || depth > 0 || may_declare)
            return false;
        if (last == 'a' && is_word(last_word, "for") && may_begin_declaration(j))
            return false; // "for (size_t i = 0; ...)" is for the loop rewrite
        ++depth;
        code('(', Seen::Other);
        after_parenthesis = true;
        return true;
    }

    // A name at `pos` followed by a name or "*", as a declaration may
    // begin: a keyword or a typedef name is one, which word() tells.
    bool may_begin_declaration(std::size_t pos) const
    {
        if (pos >= n || class_of(text[pos]) != CharClass::Letter)
            return false;
        std::size_t end = pos + 1;
        while (end < n && is_name_char(text[end]))
            ++end;
        const std::size_t next = next_code(end);
        return next < n && (text[next] == '*' || class_of(text[next]) == CharClass::Letter);
    }

    std::string_view text;
    std::size_t n;
    const ReaderView& view;
    Scope scope;
    bool kr_parameters;
    const Rewriter& rewriter;
    PlainLine line;
    std::string_view last_word;
    char last = 0;               // the last code character, 0 while there is none
    Seen seen = Seen::Nothing;   // what the last code token was
    std::size_t depth = 0;       // parentheses open
    std::size_t brackets = 0;    // brackets open
    bool after_parenthesis = false;
    bool statement_start = true;
    bool may_declare = false;    // the statement begins like a declaration
    bool guessed_type = false;   // and its first word is taken for a type name no table knows
    bool declares_array = false; // and a "[" stands in it
};

} // namespace

std::optional<PlainLine> plain_line(std::string_view text, std::size_t first, const ReaderView& view,
                                    const Rewriter& rewriter)
{
    return PlainLineScan(text, view, rewriter).run(first);
}

} // namespace vorn
