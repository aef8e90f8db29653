// A literal is read as a tree (initializer_tree.h) and its object's every
// scalar set from it, a literal inside it first, so that its value's text
// holds the inner one's comma expression. The block for the objects opens
// at the statement's first token: a statement after else, or the while of
// a do, where no block can open, is left with a warning. So is a literal
// whose members are unknown or too many to set one by one.
#include "structure/rewrite/compound_literals.h"

#include <algorithm>
#include <functional>

#include "structure/know/declared_types.h"
#include "structure/read/line_search.h"
#include "structure/read/words.h"
#include "structure/rewrite/held_edits.h"
#include "structure/rewrite/initializer_tree.h"

namespace vorn {

namespace {

// The members of a literal set one by one at the most.
constexpr std::size_t max_members = 256;

// True when the word at `pos` can begin a type name.
bool begins_type(const Code& code, const Tables& tables, std::size_t pos)
{
    if (!code.is_identifier(pos))
        return false;
    const Word w = code.word(pos);
    return w == Word::Type || w == Word::Tag || w == Word::Qualifier
           || (w == Word::Other && tables.typedef_names.contains(code.text(pos)));
}

// True when the token at `pos` ends an operand, so that a "&" or "(" after
// it is a binary operator or a call.
bool ends_operand(const Code& code, std::size_t pos)
{
    const TokenKind k = code.kind(pos);
    if (k == TokenKind::Identifier)
        return !code.is(pos, "return") && !code.is(pos, "sizeof") && !code.is(pos, "case");
    return k == TokenKind::Number || k == TokenKind::String || k == TokenKind::CharConstant
           || code.is_punctuator(pos, ')') || code.is_punctuator(pos, ']');
}

// Where the name goes in the abstract declarator [first, end): before its
// first "[", its first ")", or a parameter list's "(".
std::size_t name_position(const Code& code, std::size_t first, std::size_t end)
{
    for (std::size_t pos = first; pos < end; ++pos) {
        if (code.is_punctuator(pos, '[') || code.is_punctuator(pos, ')'))
            return pos;
        if (code.is_punctuator(pos, '(') && !code.is_punctuator(pos + 1, '*') && !code.is_punctuator(pos + 1, '('))
            return pos;
    }
    return end;
}

// The declaration a piece in a block holds, when it is one.
std::optional<Declaration> block_declaration(const Code& code, const Tables& tables, const Piece& piece)
{
    if (piece.lead != Lead::Fresh || piece.end != ';' || !starts_declaration(code, tables.typedef_names, 0))
        return std::nullopt;
    Declaration d = read_declaration(code, tables.typedef_names, 0, code.size(), Form::Full);
    if (d.ending != Ending::Semicolon)
        return std::nullopt;
    return d;
}

} // namespace

bool declares_static(const Code& code, const Declaration& d)
{
    for (std::size_t pos = d.first; pos < d.specifiers_end; ++pos) {
        if (!code.is(pos, "static") && !code.is(pos, "extern"))
            continue;
        const Token& t = code.token(pos);
        const bool made = std::any_of(code.buffer.made_static.begin(), code.buffer.made_static.end(),
                                      [&](const MadeStatic& m) { return m.line == t.line; })
                          && t.begin == end_of_indentation(code.buffer.lines[t.line]);
        if (!made)
            return true;
    }
    return false;
}

bool literal_of_type(const Code& code, const Tables& tables, const Shapes& shapes, const CompoundLiteral& literal,
                     const Shape& declared)
{
    if (!declared.is_record() || declared.record == nullptr)
        return false;
    const Declaration d = read_declaration(code, tables.typedef_names, literal.open + 1, literal.close, Form::TypeName);
    if (d.end != literal.close || !d.declarators.empty())
        return false;
    const std::optional<Shape> shape = shapes.of(declared_type(code, tables, d, Declarator{}));
    return shape && shape->is_record() && shape->record == declared.record;
}

std::vector<CompoundLiteral> find_compound_literals(const Code& code, const Tables& tables, Range r)
{
    std::vector<CompoundLiteral> found;
    for (std::size_t pos = r.first; pos < r.end; ++pos) {
        if (!code.is_punctuator(pos, '('))
            continue;
        const std::size_t close = code.partner(pos);
        if (close == no_position || close + 1 >= r.end || !code.is_punctuator(close + 1, '{')
            || !begins_type(code, tables, pos + 1) || (pos > r.first && ends_operand(code, pos - 1)))
            continue;
        const std::size_t list_end = code.partner(close + 1);
        if (list_end == no_position || list_end >= r.end)
            continue;
        found.push_back(CompoundLiteral{pos, close, close + 1, list_end});
        pos = list_end;
    }
    return found;
}

LiteralType literal_type(const Code& code, const Tables& tables, const Shapes& shapes, const CompoundLiteral& literal,
                         const std::function<std::string(std::size_t, std::size_t)>& text)
{
    LiteralType lt;
    const Declaration d = read_declaration(code, tables.typedef_names, literal.open + 1, literal.close, Form::TypeName);
    if (d.end != literal.close || (!d.declarators.empty() && d.declarators.front().name != no_position))
        return lt;
    const Declarator dr = d.declarators.empty() ? Declarator{} : d.declarators.front();
    const std::optional<Shape> shape = shapes.of(declared_type(code, tables, d, dr));
    if (!shape)
        return lt;
    const std::size_t name = name_position(code, d.specifiers_end, literal.close);
    lt.shape = *shape;
    lt.before_name = text(literal.open + 1, name);
    if (!lt.before_name.empty() && lt.before_name.back() != '*' && lt.before_name.back() != '(')
        lt.before_name += ' ';
    lt.after_name = text(name, literal.close);
    lt.unsized = code.is_punctuator(name, '[') && code.is_punctuator(name + 1, ']');
    lt.ok = true;
    return lt;
}

// Rewrites the literals of one piece, each the comma expression that sets
// its object, and gathers the declarations of their objects.
class LiteralWriter {
public:
    LiteralWriter(const Code& code, Buffer& buffer, const Tables& tables, Shapes& shapes, const NameLookup& names,
                  LiteralNames& literal_names)
        : code(code), buffer(buffer), tables(tables), shapes(shapes), names(names), literal_names(literal_names),
          edits(buffer)
    {
    }

    // The text of code [first, end) with the literals in it rewritten.
    bool text(std::size_t first, std::size_t end, std::string& out)
    {
        if (first >= end)
            return true;
        std::vector<Swap> swaps;
        for (const CompoundLiteral& l : find_compound_literals(code, tables, Range{first, end})) {
            std::string replaced;
            std::size_t from = l.open;
            if (!literal(l, from, replaced))
                return false;
            if (from < first)
                from = l.open; // the "&" stands outside the text asked for
            swaps.push_back(Swap{code.all_index(from), code.all_index(l.list_end), replaced});
        }
        out = edits.render(code.all_index(first), code.all_index(end - 1), swaps);
        return true;
    }

    // Replaces the literals of the top level in the piece.
    bool rewrite(const std::vector<CompoundLiteral>& literals)
    {
        for (const CompoundLiteral& l : literals) {
            std::string replaced;
            std::size_t from = l.open;
            if (!literal(l, from, replaced))
                return false;
            const std::size_t first = code.all_index(from);
            edits.replace(first, buffer.tokens[first].begin, code.all_index(l.list_end), replaced);
        }
        edits.commit();
        return true;
    }

    std::vector<std::string> declarations;
    FirstFailure failure;

private:
    // The comma expression of literal `l`; `from` is moved to its "&" when
    // the literal's address is taken.
    bool literal(const CompoundLiteral& l, std::size_t& from, std::string& out)
    {
        const auto source = [&](std::size_t first, std::size_t end) {
            return first < end ? edits.render(code.all_index(first), code.all_index(end - 1), {}) : std::string();
        };
        const LiteralType type = literal_type(code, tables, shapes, l, source);
        if (!type.ok)
            return failure.fail("its type cannot be read");
        const InitTree tree =
            read_initializer_tree(code, tables, shapes, names, type.shape, Range{l.list, l.list_end + 1});
        if (!tree.ok)
            return failure.fail(tree.failure);
        const std::string name = literal_names.next();
        std::string after = type.after_name;
        if (type.unsized)
            after = "[" + std::to_string(tree_count(code, tree.root)) + "]" + after.substr(after.find(']') + 1);
        declarations.push_back(type.before_name + name + after + ";");
        bool inner_ok = true;
        const RenderValue render = [&](Range r) {
            std::string t;
            inner_ok = text(r.first, r.end, t) && inner_ok;
            return t;
        };
        std::vector<TreeAssignment> set;
        std::string why;
        if (!write_every_member(shapes, tree.root, name, render, max_members, set, why))
            return failure.fail(why);
        if (!inner_ok)
            return false;
        const bool address = l.open > 0 && code.is_punctuator(l.open - 1, '&')
                             && (l.open < 2 || !ends_operand(code, l.open - 2));
        const bool size = l.open > 0 && code.is(l.open - 1, "sizeof");
        if (address)
            from = l.open - 1;
        if (size) {
            out = name; // sizeof evaluates nothing
            return true;
        }
        std::vector<std::string> parts;
        for (const TreeAssignment& a : set)
            parts.push_back(a.target + " = " + a.value);
        parts.push_back(address ? "&" + name : name);
        out = "(" + join(parts, ", ") + ")";
        return true;
    }


    const Code& code;
    Buffer& buffer;
    const Tables& tables;
    Shapes& shapes;
    const NameLookup& names;
    LiteralNames& literal_names;
    HeldEdits edits;
};

void CompoundLiterals::piece(const Construct& c, const Piece& piece, const NameLookup& names)
{
    if (piece.end == '}' && piece.depth < closers.size() && closers[piece.depth] > 0) {
        const Token& t = buffer.tokens[piece.last];
        std::string close;
        for (std::size_t i = 0; i < closers[piece.depth]; ++i)
            close += "} ";
        buffer.edit(t.line, t.begin, t.begin, close);
        closers[piece.depth] = 0;
    }
    if (piece.scope != Scope::Block)
        return;
    const Code& code = c.code;
    const std::size_t end = piece.end == ',' || piece.end == '}' || piece.end == '{' ? code.size() - 1 : code.size();
    std::vector<CompoundLiteral> literals = find_compound_literals(code, tables, Range{0, end});
    if (literals.empty())
        return;
    if (const std::optional<Declaration> d = block_declaration(code, tables, piece)) {
        // The literals of a static object are static ones (initializer_lists.h).
        if (declares_static(code, *d))
            return;
        // One that initializes a structure of its own type is the list of
        // an automatic aggregate, which that rewrite converts.
        std::erase_if(literals, [&](const CompoundLiteral& l) {
            return std::any_of(d->declarators.begin(), d->declarators.end(), [&](const Declarator& dr) {
                if (!dr.has_initializer || dr.initializer.first != l.open || dr.initializer.end != l.list_end + 1)
                    return false;
                const std::optional<Shape> declared = shapes.of(declared_type(code, tables, *d, dr));
                return declared && literal_of_type(code, tables, shapes, l, *declared);
            });
        });
        if (literals.empty())
            return;
    }
    std::string declarations;
    if (!rewrite(c, piece, names, literals, declarations))
        return;
    if (code.is(0, "else")) {
        // The statement after else is a block of its own in C99: the
        // objects live as long as it.
        const Token& word = code.token(0);
        const Token& last = code.token(code.size() - 1);
        buffer.edit(word.line, word.end, word.end, " { " + declarations.substr(0, declarations.size() - 1));
        buffer.edit(last.line, last.end, last.end, " }");
        return;
    }
    const Token& first = buffer.tokens[code.all_index(0)];
    buffer.edit(first.line, first.begin, first.begin, "{ " + declarations);
    if (closers.size() <= piece.depth)
        closers.resize(piece.depth + 1);
    ++closers[piece.depth];
}

bool CompoundLiterals::rewrite(const Construct& c, const Piece& piece, const NameLookup& names,
                               const std::vector<CompoundLiteral>& literals, std::string& declarations)
{
    const Code& code = c.code;
    // No block can open before "else", nor before the while of a do; one
    // can after else, around a statement that ends there, but not around
    // an "else if", which another else may follow.
    const std::size_t last = code.size() - 1;
    const bool after_else = code.is(0, "else") && (piece.end != ';' || code.is(1, "if"));
    const bool do_while = code.is(0, "while") && piece.end == ';' && code.is_punctuator(1, '(')
                          && code.partner(1) + 1 == last;
    if (after_else || do_while || piece.lead != Lead::Fresh) {
        c.warn("Compound literal not converted: no block can open before its statement");
        return false;
    }
    LiteralWriter writer(code, buffer, tables, shapes, names, literal_names);
    if (!writer.rewrite(literals)) {
        c.warn("Compound literal not converted: " + writer.failure.reason);
        return false;
    }
    declarations = join(writer.declarations, " ") + " ";
    return true;
}

} // namespace vorn
