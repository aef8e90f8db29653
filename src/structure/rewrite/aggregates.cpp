// Holds a block's declarations from the first initialised aggregate it can
// convert to the first statement or the "}" of the block, reading each into
// a Held and its initialised declarators into Items; they are then rewritten
// all at once, each initialiser it moves set by statements inserted before
// that statement, in the order of the declarations:
//     int n = f();                      int n = f();
//     char msg[] = "hi";                char msg[3]; static char _V1[3] = "hi";
//     int m = msg[0];                   int m;
//     return n + m;                     memcpy((char *) msg, (char *) _V1, sizeof msg);
//                                       m = msg[0];
//                                       return n + m;
// It follows the member lists too, for the declarators after their "}".
// What moves and where, once the declarations end, is settled by the other
// members of AggregateRewrite, in aggregate_placing.cpp.
#include "structure/rewrite/aggregates.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "structure/know/declared_types.h"
#include "structure/read/chars.h"
#include "structure/read/line_search.h"
#include "structure/rewrite/compound_literals.h"

namespace vorn {

namespace {

// The first code token of a piece, as a declaration or a statement.
enum class Role : unsigned char { Declaration, Statement, BlockEnd };

Role role_of(const Code& code, const Tables& tables, const Piece& piece)
{
    if (piece.end == '}')
        return Role::BlockEnd;
    if (piece.lead == Lead::Declarators)
        return Role::Declaration;
    if (piece.end == '{' && piece.opens == BraceKind::Body)
        return Role::Statement;
    if (!code.is_identifier(0))
        return Role::Statement;
    const Word w = code.word(0);
    if (w == Word::Statement)
        return Role::Statement;
    if (w == Word::Attribute)
        return Role::Declaration;
    if (w == Word::Other && code.is_punctuator(1, ':'))
        return Role::Statement; // a label
    return starts_declaration(code, tables.typedef_names, 0) ? Role::Declaration : Role::Statement;
}

// Whether token `index` is the "static" the aggregate pass put on its line.
const MadeStatic* made_static_at(const Buffer& b, std::size_t index)
{
    const Token& t = b.tokens[index];
    if (t.kind != TokenKind::Identifier || b.text(t) != "static")
        return nullptr;
    for (const MadeStatic& m : b.made_static) {
        if (m.line == t.line && t.begin == end_of_indentation(b.lines[t.line])
            && b.lines[t.line].compare(t.begin, 7, "static ") == 0)
            return &m;
    }
    return nullptr;
}

bool has_directive(const Buffer& b, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i <= last; ++i) {
        if (b.tokens[i].kind == TokenKind::Directive)
            return true;
    }
    return false;
}

// The initializer in `r` is a macro whose body is a brace list, "PT_INIT"
// or "PT(1, 2)": true when the template can take it as it stands, its
// arguments constant.
bool is_brace_macro(const Code& code, const Tables& tables, Range r)
{
    if (!code.is_identifier(r.first) || code.word(r.first) != Word::Other)
        return false;
    const Macro* m = tables.types.macro(code.text(r.first));
    if (m == nullptr || !m->brace_list)
        return false;
    if (r.end == r.first + 1)
        return !m->function_like;
    return m->function_like && code.is_punctuator(r.first + 1, '(') && code.partner(r.first + 1) == r.end - 1;
}

// Makes the code positions of the values of `n` token indices of the
// buffer, which outlive the piece's code.
void in_tokens(const Code& code, InitNode& n)
{
    if (n.kind == InitNode::Kind::Value || n.kind == InitNode::Kind::Whole || n.kind == InitNode::Kind::String)
        n.value = Range{code.all_index(n.value.first), code.all_index(n.value.end - 1) + 1};
    for (InitNode& c : n.children)
        in_tokens(code, c);
}

} // namespace

bool AggregateRewrite::wants(const Piece& piece, bool equals) const
{
    if (piece.scope != Scope::Block)
        return false;
    if (hold.active)
        return piece.depth == hold.depth;
    if (!buffer.made_static.empty()
        && (made_static_at(buffer, piece.first) != nullptr
            || (piece.lead == Lead::Declarators && opener_made_static() != nullptr)))
        return true;
    return equals && (piece.lead == Lead::Declarators || may_declare(piece));
}

// Whether the piece begins as a declaration may, from its first two code
// tokens: most statements with an "=" are told from one at once.
bool AggregateRewrite::may_declare(const Piece& piece) const
{
    const Token& t = buffer.tokens[piece.first];
    if (t.kind != TokenKind::Identifier)
        return false;
    const std::string_view word = buffer.text(t);
    const Word w = classify_word(word);
    if (w != Word::Other)
        return w != Word::Statement;
    if (tables.typedef_names.contains(word))
        return true;
    std::size_t next = piece.first + 1;
    while (next <= piece.last && buffer.tokens[next].kind == TokenKind::Comment)
        ++next;
    if (next > piece.last)
        return false;
    const Token& n = buffer.tokens[next];
    return n.kind == TokenKind::Identifier || (n.kind == TokenKind::Punctuator && buffer.text(n) == "*");
}

// The "static" that the aggregate pass put before the declaration that
// opened the member list closed last, while its tokens are held.
const MadeStatic* AggregateRewrite::opener_made_static() const
{
    if (!closed.static_first || closed.opener_flushes != buffer.flushes || closed.opener >= buffer.tokens.size())
        return nullptr;
    return made_static_at(buffer, closed.opener);
}

// The declarators after a member list may be converted: its declaration
// named no storage class, or only the static the aggregate pass put there.
bool AggregateRewrite::converts_after_list(std::size_t depth) const
{
    return closed.member_list && closed.depth == depth && (closed.plain || opener_made_static() != nullptr);
}

bool AggregateRewrite::keeps_initializer(std::size_t first, std::size_t brace, Lead lead, std::size_t depth)
{
    if (lead == Lead::Declarators)
        return converts_after_list(depth);
    if (lead != Lead::Fresh)
        return false;
    if (scan.first != first || scan.flushes != buffer.flushes || scan.next > brace)
        scan = WordScan{first, buffer.flushes, first, true};
    for (; scan.next < brace && scan.keeps; ++scan.next) {
        const std::size_t i = scan.next;
        const Token& t = buffer.tokens[i];
        if (t.kind != TokenKind::Identifier)
            continue;
        const std::string_view word = buffer.text(t);
        if (word == "static" && i == first && made_static_at(buffer, i) != nullptr)
            continue;
        const Word w = classify_word(word);
        if (w == Word::Statement || (w == Word::Storage && word != "auto"))
            scan.keeps = false;
    }
    return scan.keeps;
}

void AggregateRewrite::abandon()
{
    hold = Hold{};
}

void AggregateRewrite::piece(const Construct& c, const Piece& piece, const NameLookup& names)
{
    if (piece.scope != Scope::Block || (hold.active && piece.depth != hold.depth))
        return;
    const Role role = role_of(c.code, tables, piece);
    if (hold.active && hold.closing) {
        const Condition& here = conditions.at_line(buffer.tokens[piece.first].line, buffer.flushes);
        if (role == Role::Declaration)
            give_up("a declaration follows a conditional branch that holds the first statement of its block");
        else if (role == Role::BlockEnd || extends(hold.place_condition, here))
            write_held();
        return;
    }
    if (role != Role::Declaration) {
        if (hold.active)
            finish(c.code.all_index(0), role == Role::BlockEnd);
        return;
    }
    Held held = read_held(c, piece, names);
    if (hold.active) {
        hold.declarations.push_back(std::move(held));
        return;
    }
    const bool converts = !held.untouched && std::any_of(held.items.begin(), held.items.end(), [](const Item& i) {
        return i.kind == Item::Kind::Aggregate;
    });
    if (!converts) {
        leave(held);
        return;
    }
    hold.active = true;
    hold.depth = piece.depth;
    hold.line = held.line;
    hold.declarations.push_back(std::move(held));
}

void AggregateRewrite::directive(std::string_view line, const DirectiveHead& head, std::size_t held_line)
{
    if (head.kind == DirectiveHead::Kind::Define || head.kind == DirectiveHead::Kind::Undef) {
        conditions.define_or_undef();
        return;
    }
    if (head.kind != DirectiveHead::Kind::Conditional)
        return;
    conditions.conditional(line, line.substr(head.begin, head.end - head.begin), held_line, buffer.flushes);
}

Held AggregateRewrite::read_held(const Construct& c, const Piece& piece, const NameLookup& names)
{
    const Code& code = c.code;
    Held held;
    held.first = code.all_index(0);
    held.last = code.all_index(code.size() - 1);
    held.line = buffer.tokens[held.first].line;
    held.condition = conditions.at_line(held.line, buffer.flushes);
    const bool after_list = piece.lead == Lead::Declarators;
    const Declaration d =
        read_declaration(code, tables.typedef_names, 0, code.size(), after_list ? Form::Declarators : Form::Full);
    for (const Declarator& dr : d.declarators) {
        if (dr.name != no_position)
            held.names.push_back(code.all_index(dr.name));
    }
    if (d.ending != Ending::Semicolon) {
        held.untouched = true;
        return held;
    }
    Type base;
    if (after_list) {
        held.untouched = !converts_after_list(piece.depth);
        if (const MadeStatic* made = closed.plain ? nullptr : opener_made_static()) {
            held.made_static = closed.opener;
            held.made_static_removed = made->removed;
        }
        held.type_name = closed.type_name;
        base = type_after_list();
    } else {
        for (std::size_t pos = 0; pos < d.specifiers_end; ++pos) {
            if (!code.is_identifier(pos) || code.word(pos) != Word::Storage || code.is(pos, "auto"))
                continue;
            const MadeStatic* made = pos == 0 ? made_static_at(buffer, held.first) : nullptr;
            if (made == nullptr) {
                held.untouched = true;
                return held;
            }
            held.made_static = held.first;
            held.made_static_removed = made->removed;
        }
        held.has_specifiers = d.specifiers_end > 0;
        held.specifiers_first = held.first;
        held.specifiers_last = held.has_specifiers ? code.all_index(d.specifiers_end - 1) : held.first;
        for (std::size_t pos = 0; pos < d.specifiers_end; ++pos) {
            if (code.is(pos, "auto") || code.all_index(pos) == held.made_static)
                held.dropped_from_type.push_back(code.all_index(pos));
        }
    }
    if (held.untouched)
        return held;
    // A directive inside an initializer stays in its template; one
    // anywhere else among the declaration's lines leaves it as it is.
    std::vector<Range> initializers;
    for (const Declarator& dr : d.declarators) {
        if (dr.has_initializer && !dr.initializer.empty())
            initializers.push_back(Range{code.all_index(dr.initializer.first), code.all_index(dr.initializer.end - 1) + 1});
    }
    bool directive = !balanced(held);
    for (std::size_t i = held.first; i <= held.last && !directive; ++i) {
        if (buffer.tokens[i].kind != TokenKind::Directive)
            continue;
        directive = std::none_of(initializers.begin(), initializers.end(),
                                 [&](const Range& r) { return r.first <= i && i < r.end; });
    }
    for (std::size_t i = 0; i < d.declarators.size(); ++i) {
        const Declarator& dr = d.declarators[i];
        if (dr.has_initializer && !dr.initializer.empty() && dr.name != no_position && dr.initializer.first >= 2)
            read_item(code, d, i, after_list, base, directive, names, held);
    }
    return held;
}

// Whether the conditional directives among the lines of `held` open and
// close their groups within them, so that it ends in the branches it began
// in.
bool AggregateRewrite::balanced(const Held& held) const
{
    const std::size_t last_line = buffer.tokens[held.last].line;
    const std::vector<ConditionMark>& marks = conditions.marks(buffer.flushes);
    auto m = std::upper_bound(marks.begin(), marks.end(), held.line,
                              [](std::size_t line, const ConditionMark& mark) { return line < mark.line; });
    for (; m != marks.end() && m->line < last_line; ++m) {
        if (!extends(m->before, held.condition))
            return false;
    }
    const Condition& end = conditions.at_line(last_line, buffer.flushes);
    return end.size() == held.condition.size() && extends(end, held.condition);
}

// Reads initialised declarator `i` of `d` into an Item of `held`, unless
// it declares a function.
void AggregateRewrite::read_item(const Code& code, const Declaration& d, std::size_t i, bool after_list,
                                 const Type& base, bool directive, const NameLookup& names, Held& held)
{
    const Declarator& dr = d.declarators[i];
    const Type type = after_list ? declared_on(code, tables, base, dr) : declared_type(code, tables, d, dr);
    const std::optional<Shape> declared = shapes.of(type);
    if (!declared)
        return;
    // The brackets of the outermost dimension, to fill when they are "[]".
    const bool bracketed = !dr.steps.empty() && dr.steps.front().kind == DeclaratorStep::Kind::Array;
    Item item;
    item.name = std::string(code.text(dr.name));
    item.last = i + 1 == d.declarators.size();
    item.name_token = code.all_index(dr.name);
    item.declarator_first = code.all_index(dr.first);
    item.declarator_last = code.all_index(dr.end - 1);
    if (i > 0 && dr.first > 0 && code.is_punctuator(dr.first - 1, ','))
        item.comma = code.all_index(dr.first - 1);
    item.before_equals = code.all_index(dr.initializer.first - 2);
    const Shape& shape = *declared;
    // "struct pt q = (struct pt){ 1, x };": the literal's list is the object's.
    Range init = dr.initializer;
    const std::vector<CompoundLiteral> literals = find_compound_literals(code, tables, init);
    if (literals.size() == 1 && literals.front().open == init.first && literals.front().list_end + 1 == init.end
        && literal_of_type(code, tables, shapes, literals.front(), shape)) {
        item.cast_first = code.all_index(init.first);
        item.cast_last = code.all_index(literals.front().close);
        init.first = literals.front().list;
    }
    item.init_first = code.all_index(init.first);
    item.init_last = code.all_index(init.end - 1);
    item.value_first = item.init_first;
    item.value_last = item.init_last;
    const bool braced = is_braced(code, init);
    const bool macro = !braced && is_brace_macro(code, tables, init);
    const bool inside = has_directive(buffer, item.init_first, item.init_last);
    // A structure copied from another is assigned.
    const bool aggregate = shape.is_array() || (!shape.is_scalar() && (braced || macro));
    const bool unsized = shape.is_array() && shape.extents.front().empty;
    if (directive) {
        item.kind = aggregate ? Item::Kind::Failed : Item::Kind::Fixed;
        item.reason = "a directive stands among its lines";
    } else if (aggregate && (macro || inside)) {
        // The template takes the initializer as it stands, its branches or
        // the macro's list; an unsized array takes its count from it.
        item.is_array = shape.is_array();
        item.kind = Item::Kind::Aggregate;
        item.verbatim = true;
        item.template_first = unsized || (inside && !item.last);
        // What the template must take as constant: a macro's arguments,
        // or every element.
        Range values = init;
        if (macro)
            values = init.end > init.first + 1
                         ? Range{init.first + 2, init.end - 1}
                         : Range{init.first, init.first};
        if (!is_constant_list(code, tables, values)) {
            item.kind = Item::Kind::Failed;
            item.reason = macro ? "the arguments of its macro are not constant" : "a directive stands among its lines";
        } else if (item.template_first && (!bracketed || (item.comma == no_position && !held.has_specifiers))) {
            item.kind = Item::Kind::Failed;
            item.reason = "its size is unknown";
        } else if (unsized) {
            item.open_bracket = code.all_index(dr.steps.front().open);
            item.close_bracket = code.all_index(dr.steps.front().close);
        }
    } else if (inside) {
        item.kind = Item::Kind::Fixed;
    } else if (aggregate && needs_tree(code, init)) {
        InitTree tree = read_initializer_tree(code, tables, shapes, names, shape, init);
        item.is_array = shape.is_array();
        item.kind = Item::Kind::Aggregate;
        if (!tree.ok) {
            item.kind = Item::Kind::Failed;
            item.reason = tree.failure;
        } else {
            if (unsized) {
                item.open_bracket = code.all_index(dr.steps.front().open);
                item.close_bracket = code.all_index(dr.steps.front().close);
                item.count = tree_count(code, tree.root);
            }
            in_tokens(code, tree.root);
            item.tree = std::make_shared<const InitNode>(std::move(tree.root));
        }
    } else if (aggregate) {
        const InitializerWalk walk = walk_initializer(code, tables, shapes, names, shape, item.name, init);
        item.is_array = shape.is_array();
        item.kind = Item::Kind::Aggregate;
        if (!walk.ok) {
            item.kind = Item::Kind::Failed;
            item.reason = walk.failure;
        } else if (unsized) {
            if (!bracketed || !walk.count_known) {
                item.kind = Item::Kind::Failed;
                item.reason = "its size is unknown";
            } else {
                item.open_bracket = code.all_index(dr.steps.front().open);
                item.close_bracket = code.all_index(dr.steps.front().close);
                item.count = walk.count;
            }
        }
        for (const Zero& z : walk.zeroes)
            item.zeroes.push_back(HeldZero{code.all_index(z.range.first), code.all_index(z.range.end - 1), z.whole});
        for (const auto& [target, r] : walk.assignments)
            item.assignments.push_back(Assignment{target, code.all_index(r.first), code.all_index(r.end - 1)});
    } else if (braced) {
        // A scalar in braces, "int n = { 5 };", takes the value inside;
        // "{}" is zero.
        if (init.end - init.first < 3) {
            item.value_text = "0";
        } else {
            item.value_first = code.all_index(init.first + 1);
            item.value_last = code.all_index(init.end - 2);
        }
    }
    if (item.kind == Item::Kind::Aggregate && held.type_name.empty() && after_list) {
        item.kind = Item::Kind::Failed;
        item.reason = "its type has no name";
    }
    held.items.push_back(std::move(item));
}

bool AggregateRewrite::wants_list(const Piece& piece)
{
    if (piece.end == '{')
        return piece.opens == BraceKind::Aggregate || piece.opens == BraceKind::EnumList;
    return piece.end == '}' && (piece.scope == Scope::Members || piece.scope == Scope::EnumList);
}

void AggregateRewrite::list_piece(const Code& code, const Piece& piece)
{
    if (piece.end == '}') {
        if (open_lists.empty()) {
            closed = ClosedList{};
        } else {
            closed = std::move(open_lists.back());
            open_lists.pop_back();
        }
        return;
    }
    // The piece ends at the "{" of a member list: "typedef struct node {".
    ClosedList l;
    l.member_list = true;
    l.plain = piece.lead != Lead::Declarators; // "} a, struct b {" is no shape this rewrite follows
    l.depth = piece.depth;
    l.opener = code.all_index(0);
    l.opener_flushes = buffer.flushes;
    std::size_t keyword = no_position;
    std::size_t storage = 0;
    for (std::size_t pos = 0; pos + 1 < code.size(); ++pos) {
        if (!code.is_identifier(pos))
            continue;
        const std::string_view word = code.text(pos);
        if (word == "typedef" || word == "static" || word == "extern" || word == "register") {
            l.plain = false;
            ++storage;
        } else if (word == "struct" || word == "union" || word == "enum") {
            keyword = pos;
        }
    }
    l.static_first = piece.lead != Lead::Declarators && storage == 1 && code.is(0, "static");
    std::size_t tag = keyword == no_position ? no_position : keyword + 1;
    while (tag != no_position && code.is_identifier(tag) && code.word(tag) == Word::Attribute) {
        ++tag;
        if (code.is_punctuator(tag, '(')) {
            const std::size_t close = code.partner(tag);
            tag = close == no_position ? no_position : close + 1;
        }
    }
    const bool tagged = tag != no_position && code.is_identifier(tag) && code.word(tag) == Word::Other
                        && code.is_punctuator(tag + 1, '{');
    l.is_enum = keyword != no_position && code.is(keyword, "enum");
    if (tagged)
        l.type_name = std::string(code.text(keyword)).append(" ").append(code.text(tag));
    open_lists.push_back(std::move(l));
}

// The type of the list closed last, for the declarators after its "}": an
// enumeration is an int, a structure or union the one the tables read.
Type AggregateRewrite::type_after_list() const
{
    Type t;
    if (closed.is_enum) {
        t.base = Base::Int;
        t.spelling = "int";
        return t;
    }
    const std::size_t number = learner.closed_aggregate();
    const Aggregate* a = number == no_position ? nullptr : tables.types.aggregate(number);
    if (a == nullptr)
        return t; // unknown
    t.base = a->is_union ? Base::Union : Base::Struct;
    t.aggregate = static_cast<std::uint32_t>(number + 1);
    return t;
}

} // namespace vorn
