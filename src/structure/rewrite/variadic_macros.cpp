// Each use of a variadic macro, which K&R C cannot define, is expanded where
// it stands, before the reader reads the line, so that the other rewrites
// see the expansion as any other code:
//     #define LOG(fmt, ...) fprintf(stderr, fmt, ## __VA_ARGS__)
//     LOG("%d", n); LOG("done");    becomes    fprintf(stderr, "%d", n); fprintf(stderr, "done");
// and the #define a comment. The expansion is the preprocessor's (# and ##,
// the GNU comma, arguments expanded first, the result read again, no macro
// within its own expansion), on the line where the use begins. Left with a
// warning: a use whose list does not close or holds a directive, a macro
// defined twice, one passed on without its list.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "driver/text.h"
#include "structure/read/chars.h"
#include "structure/read/directive_head.h"
#include "structure/read/line_search.h"
#include "structure/rewrite/macro_expansion.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

// True when `tokens` name the function they stand in.
bool names_function_in(const std::vector<MacroToken>& tokens)
{
    return std::any_of(tokens.begin(), tokens.end(),
                       [](const MacroToken& t) { return t.kind == TokenKind::Identifier && t.text == "__func__"; });
}

// The names of a #define's parameters, or nothing when the directive is no
// #define or its list cannot be read on its first line.
std::optional<std::vector<std::string>> define_parameters(std::string_view line, bool& variadic)
{
    const std::size_t hash = skip_blanks(line, 0);
    const DirectiveHead head = directive_head(line, hash);
    std::vector<std::string> names;
    variadic = false;
    if (head.kind != DirectiveHead::Kind::Define || head.name_end == head.name_begin)
        return std::nullopt;
    if (head.name_end >= line.size() || line[head.name_end] != '(')
        return names; // object-like
    const std::size_t close = line.find(')', head.name_end);
    if (close == std::string_view::npos)
        return std::nullopt;
    for (std::size_t i = head.name_end + 1; i < close;) {
        if (line.compare(i, 3, "...") == 0)
            variadic = true;
        if (!is_name_char(line[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < close && is_name_char(line[j]))
            ++j;
        names.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return names;
}

// The text of the directive in tokens first..last, its lines joined where
// their final backslashes stood.
std::string spliced_directive(const Buffer& buffer, std::size_t first, std::size_t last)
{
    std::string text;
    for (std::size_t i = first; i <= last; ++i) {
        const Token& t = buffer.tokens[i];
        if (t.kind != TokenKind::Directive)
            continue;
        const std::string& line = buffer.lines[t.line];
        text.append(line, 0, t.continues ? line.size() - 1 : line.size());
    }
    return text;
}

// The comments on one line of a directive, its final backslash left out
// when it `continues`; `in_comment` tells whether a comment runs on into it
// and, after, into the next line.
std::string comments_of(std::string_view line, bool continues, bool& in_comment)
{
    if (continues)
        line.remove_suffix(1);
    std::string kept;
    std::size_t from = 0;
    if (in_comment) {
        const std::size_t close = find_pair(line, '*', '/', 0);
        from = close == std::string_view::npos ? line.size() : close + 2;
        kept.assign(line.substr(0, from));
        if (close == std::string_view::npos)
            return kept;
    }
    std::vector<Token> tokens;
    in_comment = tokenize_code(line.substr(from), 0, from, tokens) == LexState::InBlockComment;
    for (const Token& t : tokens) {
        if (t.kind != TokenKind::Comment)
            continue;
        if (!kept.empty())
            kept += ' ';
        kept.append(line.substr(t.begin, t.end - t.begin));
    }
    return kept;
}

// The lines of the #define in tokens first..last become `comment`, each
// keeping its comments, the first after `comment`.
void comment_define(Buffer& buffer, std::size_t first, std::size_t last, const std::string& comment)
{
    bool in_comment = false;
    for (std::size_t i = first; i <= last; ++i) {
        const Token& t = buffer.tokens[i];
        if (t.kind != TokenKind::Directive)
            continue;
        std::string kept = comments_of(buffer.lines[t.line], t.continues, in_comment);
        if (i == first)
            kept.insert(0, comment + (kept.empty() ? "" : " "));
        buffer.edit(t.line, 0, buffer.lines[t.line].size(), std::move(kept));
    }
}

// True when the #define with `head` on `line` may have a list that ends in
// "...": one that holds it, or one that does not close on the line.
bool has_variadic_list(std::string_view line, const DirectiveHead& head)
{
    if (head.name_end >= line.size() || line[head.name_end] != '(')
        return false;
    const std::size_t close = line.find(')', head.name_end);
    return close == std::string_view::npos || line.substr(head.name_end, close - head.name_end).find("...") != std::string_view::npos;
}

} // namespace

bool may_define_expanded_macro(std::string_view line, const DirectiveHead& head, const Tables& tables)
{
    return has_variadic_list(line, head)
           || tables.variadic_macros.find(line.substr(head.name_begin, head.name_end - head.name_begin)) != nullptr;
}


bool rewrite_macro_define(Buffer& buffer, Tables& tables, const MacroUses& uses, std::size_t first, std::size_t last,
                          const DirectiveHead& head)
{
    const std::string& head_line = buffer.lines[buffer.tokens[first].line];
    if (head.name_end == head.name_begin)
        return false;
    const std::string_view name(head_line.data() + head.name_begin, head.name_end - head.name_begin);
    const std::size_t line = buffer.tokens[first].line;
    if (uses.expands_define_on(line)) {
        comment_define(buffer, first, last, "/* macro " + read_define(spliced_directive(buffer, first, last))->head
                                        + " expanded where used */");
        return true;
    }
    // Most #define lines are read no further: their list, if any, holds no "...".
    const bool may_be_variadic = has_variadic_list(head_line, head);
    std::optional<VariadicMacro> m;
    if (may_be_variadic)
        m = read_variadic_define(spliced_directive(buffer, first, last));
    if (!m) {
        tables.variadic_macros.define_other(name);
        return false;
    }
    for (const MacroToken& t : m->body) {
        if (t.text == "__VA_OPT__") {
            buffer.warn(line, "Variadic macro " + std::string(name) + " not converted: its body uses __VA_OPT__");
            return true;
        }
    }
    comment_define(buffer, first, last, "/* variadic macro " + m->head + " expanded where used */");
    tables.variadic_macros.define(name, std::move(*m));
    return true;
}

void warn_macro_tests(Buffer& buffer, const Tables& tables, std::string_view line)
{
    const std::string_view name =
        find_word(line, [&](std::string_view w) { return tables.variadic_macros.find(w) != nullptr; });
    if (!name.empty())
        buffer.warn(buffer.lines.size() - 1,
                    "Variadic macro " + std::string(name) + " tested by a directive: the translation does not define it");
}

void warn_define_operators(Buffer& buffer, std::size_t line, const DirectiveHead& head)
{
    const std::string& text = buffer.lines[line];
    const std::size_t hash = text.find('#', head.end);
    if (hash == std::string::npos)
        return;
    if (text.find("##", hash) != std::string::npos)
        buffer.warn(line, "'##' Token paste operator not converted");
    else
        buffer.warn(line, "'#' String literal operator not converted");
}

MacroUses::MacroUses(Buffer& buffer, Tables& tables) : buffer(buffer), tables(tables) {}

// True when the line whose tokens begin at `from` is a directive that names
// __func__: a directive line is one token.
bool MacroUses::directive_names_function(std::size_t from) const
{
    return from < buffer.tokens.size() && buffer.tokens[from].kind == TokenKind::Directive
           && buffer.text(from).find("__func__") != std::string_view::npos;
}

std::size_t MacroUses::line(std::size_t index, std::size_t from, LexState start, LexState& lex)
{
    promoted = no_position;
    if (!open) {
        if (tables.variadic_macros.empty() && !directive_names_function(from))
            return from;
        run_line = index;
        run_from = from;
        run_start = start;
        scan = from;
        state = State::Outside;
        found = false;
        uses.clear();
        directive_texts.clear();
        macro_parens.clear();
        previous = no_position;
    }
    sweep();
    if (state != State::Outside) {
        open = true;
        return no_position;
    }
    open = false;
    if (found)
        rewrite(lex);
    return run_from;
}

std::size_t MacroUses::abandon(LexState& lex)
{
    if (open && state == State::InArguments)
        warn_use(name, "its arguments do not close");
    open = false;
    state = State::Outside;
    if (found)
        rewrite(lex);
    return run_from;
}

void MacroUses::warn_use(std::size_t token, const std::string& reason)
{
    buffer.warn(buffer.tokens[token].line,
                "Variadic macro " + std::string(buffer.text(token)) + " not expanded: " + reason);
}

// Follows the tokens not yet looked at: the uses that close, the one whose
// arguments are still open, and the names passed on to another macro.
void MacroUses::sweep()
{
    const std::vector<Token>& tokens = buffer.tokens;
    for (; scan < tokens.size(); ++scan) {
        const Token& t = tokens[scan];
        if (t.kind == TokenKind::Comment)
            continue;
        if (t.kind == TokenKind::Directive) {
            if (state != State::Outside) {
                warn_use(name, "a directive stands among its arguments");
                state = State::Outside;
            }
            directive_line(scan);
            continue;
        }
        const bool punctuator = t.kind == TokenKind::Punctuator && t.end - t.begin == 1;
        switch (state) {
        case State::Outside:
            if (const VariadicMacro* m =
                    t.kind == TokenKind::Identifier ? tables.variadic_macros.find(buffer.text(t)) : nullptr) {
                found = true;
                if (m->object_like) {
                    uses.push_back(Use{scan, scan});
                } else {
                    name = scan;
                    state = State::AfterName;
                }
            } else if (punctuator && t.lead == '(') {
                const Macro* callee = previous != no_position && tokens[previous].kind == TokenKind::Identifier
                                          ? tables.types.macro(buffer.text(previous))
                                          : nullptr;
                macro_parens.push_back(callee != nullptr && callee->function_like);
            } else if (punctuator && t.lead == ')' && !macro_parens.empty()) {
                macro_parens.pop_back();
            }
            break;
        case State::AfterName:
            if (punctuator && t.lead == '(') {
                depth = 1;
                state = State::InArguments;
                break;
            }
            // A name without a list is no use; passed to another macro, it may
            // become one there, which the translation no longer can.
            if (std::find(macro_parens.begin(), macro_parens.end(), true) != macro_parens.end())
                warn_use(name, "it is passed on without arguments");
            state = State::Outside;
            --scan; // this token is looked at again
            continue;
        case State::InArguments:
            if (punctuator && t.lead == '(') {
                ++depth;
            } else if (punctuator && t.lead == ')' && --depth == 0) {
                uses.push_back(Use{name, scan});
                state = State::Outside;
            }
            break;
        }
        previous = scan;
    }
}

// The tokens of a use as the expansion reads them: their text, and whether
// blanks, a comment or a line break stood before each.
std::vector<MacroToken> MacroUses::tokens_of(std::size_t first, std::size_t last) const
{
    std::vector<MacroToken> out;
    const Token* before = nullptr;
    for (std::size_t i = first; i <= last; ++i) {
        const Token& t = buffer.tokens[i];
        if (t.kind == TokenKind::Comment) {
            before = nullptr;
            continue;
        }
        const bool space = out.empty() ? false : before == nullptr || before->line != t.line || before->end != t.begin;
        out.push_back(MacroToken{std::string(buffer.text(t)), t.kind, space, false});
        before = &t;
    }
    return out;
}

// Expands the uses in a #define's body on one of its lines, where the
// preprocessor would expand them when the macro is used; the body of a
// variadic macro is left, since its uses are expanded with it.
void MacroUses::directive_line(std::size_t token)
{
    const Token& t = buffer.tokens[token];
    std::size_t first = token;
    while (first > 0 && buffer.tokens[first].continued) {
        --first;
        while (first > 0 && buffer.tokens[first].kind != TokenKind::Directive)
            --first;
    }
    const std::string& head_line = buffer.lines[buffer.tokens[first].line];
    bool variadic = false;
    const std::optional<std::vector<std::string>> outer = define_parameters(head_line, variadic);
    if (!outer || variadic || buffer.tokens[first].continued)
        return;
    const std::string& text = buffer.lines[t.line];
    std::size_t begin = first == token ? define_body_start(text) : 0;
    const std::size_t end = t.continues ? text.size() - 1 : text.size();
    if (begin == std::string::npos || begin >= end)
        return;
    std::vector<Token> body;
    tokenize_code(std::string_view(text).substr(begin, end - begin), t.line, begin, body);
    bool any = false;
    bool names_function = false;
    for (const Token& b : body) {
        if (b.kind != TokenKind::Identifier)
            continue;
        any = any || tables.variadic_macros.find(buffer.text(b)) != nullptr;
        names_function = names_function || buffer.text(b) == "__func__";
    }
    if (!any && !names_function)
        return;
    // The body's tokens, in the buffer's terms, so that tokens_of reads them.
    std::vector<MacroToken> in;
    const Token* before = nullptr;
    for (const Token& b : body) {
        if (b.kind == TokenKind::Comment) {
            before = nullptr;
            continue;
        }
        const bool space = !in.empty() && (before == nullptr || before->end != b.begin);
        in.push_back(MacroToken{std::string(buffer.text(b)), b.kind, space, false});
        before = &b;
    }
    ExpansionFailure failure;
    std::vector<MacroToken> out;
    const bool expanded = expand_macros(tables.variadic_macros, &*outer, in, out, failure);
    // What only a use can give (the function around it, or the arguments
    // quoted or pasted) makes this macro one expanded where it is used.
    if ((expanded ? names_function_in(out) : failure.depends_on_outer) && first == token && !t.continues) {
        if (std::optional<VariadicMacro> m = read_define(text)) {
            const DirectiveHead head = directive_head(text, skip_blanks(text, 0));
            tables.variadic_macros.define(text.substr(head.name_begin, head.name_end - head.name_begin), std::move(*m));
            promoted = t.line;
            return;
        }
    }
    if (!expanded) {
        buffer.warn(t.line, "Variadic macro " + failure.name + " not expanded: " + failure.reason);
        return;
    }
    if (!any)
        return;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const VariadicMacro* m = out[i].kind == TokenKind::Identifier && !out[i].painted ? tables.variadic_macros.find(out[i].text) : nullptr;
        if (m != nullptr && !m->object_like && (i + 1 == out.size() || !is_punctuator(out[i + 1], "("))) {
            buffer.warn(t.line, "Variadic macro " + out[i].text + " not expanded: " + "it is passed on without arguments");
            return;
        }
    }
    std::string line = text.substr(0, begin);
    if (begin > 0 && !is_blank_char(text[begin - 1]))
        line += ' ';
    line += spelled(out);
    line.append(text, end);
    directive_texts.push_back(DirectiveText{t.line, std::move(line)});
    found = true;
}

// Writes the expansions into the lines of the run and cuts their tokens
// again.
void MacroUses::rewrite(LexState& lex)
{
    std::vector<std::string> expansions;
    std::vector<Use> done;
    for (const Use& u : uses) {
        ExpansionFailure failure;
        std::vector<MacroToken> out;
        if (!expand_macros(tables.variadic_macros, nullptr, tokens_of(u.name, u.close), out, failure)) {
            warn_use(u.name, failure.reason);
            continue;
        }
        expansions.push_back(spelled(out));
        done.push_back(u);
    }
    if (done.empty() && directive_texts.empty())
        return;
    const std::size_t last_line = buffer.lines.size() - 1;
    for (const DirectiveText& d : directive_texts) {
        buffer.lines[d.line] = d.text;
        buffer.replaced_lines.push_back(d.line);
    }
    std::vector<std::string> lines(buffer.lines.begin() + static_cast<std::ptrdiff_t>(run_line),
                                   buffer.lines.end());
    compose(done, expansions, lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string& held = buffer.lines[run_line + i];
        if (held == lines[i])
            continue;
        held.swap(lines[i]);
        if (std::find(buffer.replaced_lines.begin(), buffer.replaced_lines.end(), run_line + i) == buffer.replaced_lines.end())
            buffer.replaced_lines.push_back(run_line + i);
    }
    std::sort(buffer.replaced_lines.begin(), buffer.replaced_lines.end());
    buffer.tokens.resize(run_from);
    LexState state = run_start;
    for (std::size_t l = run_line; l <= last_line; ++l)
        tokenize_line(buffer.lines[l], l, state, buffer.tokens);
    lex = state;
}

// The new text of the run's lines (`lines`, the first being the run's
// first): each use gives way to its expansion on its first line, and its
// other lines keep only their indentation and the comments that stood among
// its arguments.
void MacroUses::compose(const std::vector<Use>& done, const std::vector<std::string>& expansions,
                        std::vector<std::string>& lines)
{
    std::vector<Span> spans;
    for (std::size_t k = 0; k < done.size(); ++k)
        add_spans(done[k], expansions[k], spans);
    // The spans are in line order, and in column order on each line.
    std::size_t s = 0;
    while (s < spans.size()) {
        const std::size_t l = spans[s].line;
        const std::string& text = buffer.lines[l];
        std::string result;
        std::size_t copied = 0;
        const std::size_t first = s;
        for (; s < spans.size() && spans[s].line == l; ++s) {
            result.append(text, copied, spans[s].begin - copied);
            result += spans[s].text;
            spans[s].moved_to = result.size();
            copied = spans[s].end;
        }
        result.append(text, copied);
        lines[l - run_line] = std::move(result);
        move_erased(l, spans, first, s);
    }
}

// The spans a use replaces, one a line: its first line takes the
// expansion, each line keeps the comments that stood in the use on it.
void MacroUses::add_spans(const Use& use, const std::string& expansion, std::vector<Span>& spans) const
{
    const Token& a = buffer.tokens[use.name];
    const Token& z = buffer.tokens[use.close];
    for (std::size_t l = a.line; l <= z.line; ++l) {
        const std::string& text = buffer.lines[l];
        const std::size_t end = l == z.line ? z.end : text.size();
        std::string replacement = l == a.line ? expansion : std::string();
        for (std::size_t i = use.name; i <= use.close; ++i) {
            const Token& c = buffer.tokens[i];
            if (c.kind == TokenKind::Comment && c.line == l)
                replacement.append(replacement.empty() ? "" : " ").append(buffer.text(c));
        }
        // A later line keeps its indentation only before what it keeps.
        const bool keeps = !replacement.empty() || end_of_text(text) > end;
        const std::size_t begin = l == a.line ? a.begin : keeps ? end_of_indentation(text) : 0;
        if (l == a.line && !replacement.empty()) {
            if (begin > 0 && would_join(text[begin - 1], replacement.front(), false))
                replacement.insert(0, 1, ' ');
            if (l == z.line && end < text.size() && would_join(replacement.back(), text[end], false))
                replacement += ' ';
        }
        spans.push_back(Span{l, begin, end, std::move(replacement), 0});
    }
}

// The parameter lists the line passes emptied on line `line` move with the
// text after the spans [first, last); one that stood inside a span is gone.
void MacroUses::move_erased(std::size_t line, const std::vector<Span>& spans, std::size_t first, std::size_t last)
{
    std::erase_if(buffer.erased, [&](ErasedList& e) {
        if (e.line != line)
            return false;
        std::size_t column = e.column;
        for (std::size_t s = first; s < last; ++s) {
            if (e.column >= spans[s].begin && e.column < spans[s].end)
                return true;
            if (e.column >= spans[s].end)
                column = e.column - spans[s].end + spans[s].moved_to;
        }
        e.column = column;
        return false;
    });
}

} // namespace vorn
