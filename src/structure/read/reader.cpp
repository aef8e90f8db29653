// A piece ends at a ";", "{" or "}" outside parentheses and brackets; inside
// an initializer brace list or an enum list left as it is, a comma ends one
// too, so that a long table is read element by element and memory stays
// bounded by one element. A buffered enum member list does not end its
// piece, nor does a compound literal's list, "(struct pt){ 1, 2 }", nor
// does an initializer the sink asks to keep whole (that of an automatic
// aggregate, which a rewrite turns into statements). What a "{"
// opens is told by what stands before it: "=", a struct or union tag,
// extern "C", or anything else (a body).
#include "structure/read/reader.h"

#include "driver/text.h"

namespace vorn {

namespace {

// Conditional levels followed at once; deeper ones are not followed (the
// directive pass stops a file long before this).
constexpr std::size_t max_conditionals = 256;

bool is_punctuator(const Buffer& b, std::size_t i, char c)
{
    const Token& t = b.tokens[i];
    return t.kind == TokenKind::Punctuator && t.end - t.begin == 1 && t.lead == c;
}

bool is_attribute_word(std::string_view word)
{
    return word == "__attribute__" || word == "__attribute" || word == "__declspec" || word == "_Alignas"
           || word == "alignas";
}

// The name of a directive: the identifier after the '#'.
std::string_view directive_name(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && is_white(text[i]))
        ++i;
    ++i; // the '#'
    while (i < text.size() && is_white(text[i]))
        ++i;
    std::size_t end = i;
    while (end < text.size() && is_ident_char(text[end]))
        ++end;
    return i < text.size() ? text.substr(i, end - i) : std::string_view();
}

// What a directive does to the conditionals: opens one (#if, #ifdef,
// #ifndef), turns to its next branch (#else, #elif), closes it (#endif), or
// nothing. Told by the name's length and first character, so that the other
// directives cost no comparison of text.
enum class ConditionalStep { None, Opens, Turns, Closes };

ConditionalStep conditional_of(std::string_view name)
{
    if (name.size() < 2)
        return ConditionalStep::None;
    const char c = name[0];
    switch (name.size()) {
    case 2:
        return c == 'i' && name == "if" ? ConditionalStep::Opens : ConditionalStep::None;
    case 4:
        return c == 'e' && (name == "else" || name == "elif") ? ConditionalStep::Turns : ConditionalStep::None;
    case 5:
        if (c == 'i')
            return name == "ifdef" ? ConditionalStep::Opens : ConditionalStep::None;
        return c == 'e' && name == "endif" ? ConditionalStep::Closes : ConditionalStep::None;
    case 6:
        return c == 'i' && name == "ifndef" ? ConditionalStep::Opens : ConditionalStep::None;
    default:
        return ConditionalStep::None;
    }
}

} // namespace

void DeclarationReader::read(const Buffer& buffer, std::size_t from, PieceSink& sink)
{
    for (std::size_t i = from; i < buffer.tokens.size(); ++i)
        token(buffer, i, sink);
}

void DeclarationReader::drop_tokens()
{
    if (open)
        dropped = true;
    floor = 0;
}

Scope DeclarationReader::scope_outside() const
{
    return scope_below(braces.size() - (braces.empty() ? 0 : 1));
}

void DeclarationReader::close_body()
{
    close_brace();
}

bool DeclarationReader::in_body() const
{
    for (const Brace& b : braces) {
        if (b.kind == BraceKind::Body)
            return true;
    }
    return false;
}

void DeclarationReader::open_block()
{
    braces.push_back(Brace{BraceKind::Body, false, ++braces_opened});
    next_lead = Lead::Fresh;
}

Scope DeclarationReader::scope() const
{
    return scope_below(braces.size());
}

// The scope that the innermost of the first `count` braces opens, past the
// braces of linkage specifications.
Scope DeclarationReader::scope_below(std::size_t count) const
{
    for (std::size_t i = count; i > 0; --i) {
        switch (braces[i - 1].kind) {
        case BraceKind::Linkage:
            continue;
        case BraceKind::Aggregate:
            return Scope::Members;
        case BraceKind::Body:
            return Scope::Block;
        case BraceKind::Initializer:
            return Scope::Initializer;
        case BraceKind::EnumList:
            return Scope::EnumList;
        }
    }
    return Scope::File;
}

void DeclarationReader::token(const Buffer& buffer, std::size_t index, PieceSink& sink)
{
    const Token& t = buffer.tokens[index];
    if (t.kind == TokenKind::Comment)
        return;
    if (t.kind == TokenKind::Directive) {
        if (!t.continued)
            directive(buffer.text(t), t.line, sink);
        return;
    }
    if (!open) {
        open = true;
        dropped = false;
        first = floor = index;
        nest = enum_nest = 0;
        enum_list = saw_typedef = false;
    }
    if (t.kind == TokenKind::Punctuator)
        punctuator(buffer, index, sink);
    else if (t.keyword == keyword("typedef") && nest == 0)
        saw_typedef = true;
}

void DeclarationReader::punctuator(const Buffer& buffer, std::size_t index, PieceSink& sink)
{
    const Token& t = buffer.tokens[index];
    if (t.end - t.begin != 1)
        return;
    const char c = t.lead;
    if (c == '(' || c == '[') {
        ++nest;
        return;
    }
    if (c == ')' || c == ']') {
        if (nest > 0)
            --nest;
        return;
    }
    if (nest > 0)
        return;
    if (c == '{') {
        if (enum_nest > 0 || opens_compound_literal(buffer, index, sink)) {
            ++enum_nest; // its commas and braces stay in the piece
            return;
        }
        const BraceKind kind = kind_of_brace(buffer, index);
        if (kind == BraceKind::EnumList && buffer_enums && !dropped) {
            enum_nest = 1;
            enum_list = true;
            return;
        }
        if (kind == BraceKind::Initializer && !dropped && scope() == Scope::Block
            && sink.keeps_initializer(first, index)) {
            enum_nest = 1; // its commas and braces stay in the piece, as an enum list's do
            return;
        }
        end_piece(index, '{', kind, sink);
    } else if (c == '}') {
        if (enum_nest > 0)
            --enum_nest;
        else
            end_piece(index, '}', BraceKind::Body, sink);
    } else if (c == ';') {
        if (enum_nest == 0)
            end_piece(index, ';', BraceKind::Body, sink);
    } else if (c == ',') {
        const Scope s = scope();
        if (enum_nest == 0 && (s == Scope::Initializer || s == Scope::EnumList))
            end_piece(index, ',', BraceKind::Body, sink);
    }
}

void DeclarationReader::end_piece(std::size_t index, char end, BraceKind opens, PieceSink& sink)
{
    Piece piece;
    piece.first = first;
    piece.last = index;
    piece.scope = scope();
    piece.lead = next_lead;
    piece.end = end;
    piece.opens = opens;
    piece.typedef_head = next_lead == Lead::Declarators && lead_typedef;
    piece.enum_list = enum_list;
    piece.depth = braces.size();
    if (end == '}' && !braces.empty())
        piece.late_blocks = braces.back().late_blocks;
    open = false;

    if (end == '{') {
        braces.push_back(Brace{opens, saw_typedef || piece.typedef_head, ++braces_opened});
        next_lead = Lead::Fresh;
    } else if (end == '}') {
        close_brace();
    } else if (end == ';' && next_lead != Lead::KrParameters) {
        next_lead = Lead::Fresh;
    }
    if (!dropped)
        sink.piece(piece);
}

// Pops the innermost brace; after a member list or a whole initializer the
// declarators of its declaration go on.
void DeclarationReader::close_brace()
{
    next_lead = Lead::Fresh;
    if (braces.empty())
        return;
    const Brace closed = braces.back();
    braces.pop_back();
    const bool list_ends = closed.kind == BraceKind::Aggregate || closed.kind == BraceKind::EnumList
                           || (closed.kind == BraceKind::Initializer && scope() != Scope::Initializer);
    if (list_ends) {
        next_lead = Lead::Declarators;
        lead_typedef = closed.typedef_head;
    }
}

std::size_t DeclarationReader::code_before(const Buffer& buffer, std::size_t i) const
{
    while (i > floor) {
        --i;
        const TokenKind k = buffer.tokens[i].kind;
        if (k != TokenKind::Comment && k != TokenKind::Directive)
            return i;
    }
    return std::string_view::npos;
}

std::size_t DeclarationReader::group_open(const Buffer& buffer, std::size_t close) const
{
    std::size_t k = close;
    for (std::size_t depth = 0;;) {
        if (is_punctuator(buffer, k, ')'))
            ++depth;
        else if (is_punctuator(buffer, k, '(') && --depth == 0)
            return k;
        k = code_before(buffer, k);
        if (k == std::string_view::npos)
            return k;
    }
}

// "(type){": the "{" follows the ")" of a group that begins with a type's
// name and stands where no call or declarator's list can, after no name
// but return or sizeof and after no ")" or "]".
bool DeclarationReader::opens_compound_literal(const Buffer& buffer, std::size_t brace, const PieceSink& sink) const
{
    const auto before = [&](std::size_t i) { return code_before(buffer, i); };
    std::size_t close = before(brace);
    if (close == std::string_view::npos || !is_punctuator(buffer, close, ')'))
        return false;
    const std::size_t open = group_open(buffer, close);
    if (open == std::string_view::npos)
        return false;
    std::size_t first = open + 1;
    while (first < close && buffer.tokens[first].kind == TokenKind::Comment)
        ++first;
    if (first >= close || buffer.tokens[first].kind != TokenKind::Identifier || !sink.names_type(buffer.text(first)))
        return false;
    const std::size_t lead = before(open);
    if (lead == std::string_view::npos)
        return true;
    const Token& t = buffer.tokens[lead];
    if (t.kind == TokenKind::Identifier)
        return t.keyword == keyword("return") || t.keyword == keyword("sizeof");
    return !is_punctuator(buffer, lead, ')') && !is_punctuator(buffer, lead, ']');
}

BraceKind DeclarationReader::kind_of_brace(const Buffer& buffer, std::size_t brace) const
{
    if (!braces.empty() && braces.back().kind == BraceKind::Initializer)
        return BraceKind::Initializer;
    if (next_lead == Lead::KrParameters)
        return BraceKind::Body;
    const auto before = [&](std::size_t i) { return code_before(buffer, i); };
    // Steps back over attribute groups, "__attribute__((packed))".
    auto skip_attributes = [&](std::size_t i) {
        while (i != std::string_view::npos && is_punctuator(buffer, i, ')')) {
            const std::size_t k = group_open(buffer, i);
            if (k == std::string_view::npos)
                return k;
            const std::size_t word = before(k);
            if (word == std::string_view::npos || !is_attribute_word(buffer.text(word)))
                return i;
            i = before(word);
        }
        return i;
    };
    std::size_t j = skip_attributes(before(brace));
    if (j == std::string_view::npos)
        return BraceKind::Body;
    if (is_punctuator(buffer, j, '='))
        return BraceKind::Initializer;
    const auto tag_word = [&](std::size_t i) {
        const KeywordId k = buffer.tokens[i].keyword;
        return k == keyword("struct") || k == keyword("union") || k == keyword("enum");
    };
    if (buffer.tokens[j].kind == TokenKind::Identifier && !tag_word(j)) {
        j = skip_attributes(before(j)); // past a tag
        if (j == std::string_view::npos)
            return BraceKind::Body;
    }
    const KeywordId k = buffer.tokens[j].keyword;
    if (k == keyword("struct") || k == keyword("union"))
        return BraceKind::Aggregate;
    if (k == keyword("enum"))
        return BraceKind::EnumList;
    if (buffer.tokens[j].kind == TokenKind::String) {
        const std::size_t before_string = before(j);
        if (before_string != std::string_view::npos && buffer.tokens[before_string].keyword == keyword("extern"))
            return BraceKind::Linkage;
    }
    return BraceKind::Body;
}

void DeclarationReader::directive(std::string_view text, std::size_t line, PieceSink& sink)
{
    const ConditionalStep kind = conditional_of(directive_name(text));
    const bool opens = kind == ConditionalStep::Opens;
    const bool turns = kind == ConditionalStep::Turns;
    const bool closes = kind == ConditionalStep::Closes;
    if (opens || turns || closes)
        ++conditional_count;
    if (opens) {
        if (conditionals.size() >= max_conditionals) {
            ++untracked_conditionals;
            return;
        }
        Conditional c;
        c.at_if = braces;
        c.nest_at_if = nest;
        c.enum_nest_at_if = enum_nest;
        c.lead_at_if = next_lead;
        c.lead_typedef_at_if = lead_typedef;
        conditionals.push_back(std::move(c));
    } else if (turns) {
        if (untracked_conditionals > 0 || conditionals.empty())
            return;
        Conditional& c = conditionals.back();
        if (!c.seen_else) {
            c.seen_else = true;
            c.first_branch = braces;
            c.nest_first_branch = nest;
            c.enum_nest_first_branch = enum_nest;
            c.lead_first_branch = next_lead;
            c.lead_typedef_first_branch = lead_typedef;
        } else {
            c.late_blocks_differ = merge_branch(c.first_branch, braces) || c.late_blocks_differ;
        }
        braces = c.at_if;
        nest = c.nest_at_if;
        enum_nest = c.enum_nest_at_if;
        next_lead = c.lead_at_if;
        lead_typedef = c.lead_typedef_at_if;
    } else if (closes) {
        if (untracked_conditionals > 0) {
            --untracked_conditionals;
            return;
        }
        if (conditionals.empty())
            return;
        Conditional& c = conditionals.back();
        if (c.seen_else) {
            if (braces.size() != c.first_branch.size())
                sink.warn_on_line(line, "#if branches leave different brace depths");
            c.late_blocks_differ = merge_branch(c.first_branch, braces) || c.late_blocks_differ;
            braces = std::move(c.first_branch);
            nest = c.nest_first_branch;
            enum_nest = c.enum_nest_first_branch;
            next_lead = c.lead_first_branch;
            lead_typedef = c.lead_typedef_first_branch;
        } else {
            // The branch not written holds what stood at the #if.
            c.late_blocks_differ = merge_branch(braces, c.at_if);
        }
        if (c.late_blocks_differ)
            sink.warn_on_line(line, "#if branches open different blocks for declarations after statements");
        conditionals.pop_back();
    }
}

// What follows an #endif goes on from the first branch; a block of the
// body has a statement before it if one branch put one there. Returns true
// when the branches opened different numbers of blocks for declarations
// after statements in a block: the "}"s added for them then match in one
// branch only.
bool DeclarationReader::merge_branch(std::vector<Brace>& into, const std::vector<Brace>& branch)
{
    bool differ = false;
    for (std::size_t i = 0; i < into.size() && i < branch.size(); ++i) {
        if (into[i].serial != branch[i].serial)
            break;
        into[i].statements = into[i].statements || branch[i].statements;
        differ = differ || into[i].late_blocks != branch[i].late_blocks;
    }
    return differ;
}

} // namespace vorn
