// Holds a block's declarations from the first initialised aggregate it can
// convert to the first statement or the "}" of the block, then has them
// rewritten all at once (aggregate_writing.cpp): each initialiser it moves
// leaves the declaration, and its value is set by statements inserted
// before that statement, in the order of the declarations:
//     int n = f();                      int n = f();
//     char msg[] = "hi";                char msg[3]; static char _V1[3] = "hi";
//     int m = msg[0];                   int m;
//     return n + m;                     memcpy((char *) msg, (char *) _V1, sizeof msg);
//                                       m = msg[0];
//                                       return n + m;
// An initialiser to move inside a conditional branch, or a branch that
// changes among the held declarations, leaves the block as the classic rule
// does: the statements could not follow the branches.
#include "structure/rewrite/aggregates.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "structure/know/declared_types.h"
#include "structure/read/chars.h"
#include "structure/read/line_search.h"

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

// The name of a directive, from the text of its line: "ifdef" of "# ifdef X".
std::string_view directive_name(std::string_view text)
{
    std::size_t i = end_of_indentation(text);
    if (i < text.size() && text[i] == '#')
        ++i;
    while (i < text.size() && is_blank_char(text[i]))
        ++i;
    std::size_t end = i;
    while (end < text.size() && is_name_char(text[end]))
        ++end;
    return text.substr(i, end - i);
}

bool has_directive(const Buffer& b, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i <= last; ++i) {
        if (b.tokens[i].kind == TokenKind::Directive)
            return true;
    }
    return false;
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

void AggregateRewrite::piece(const Construct& c, const Piece& piece)
{
    if (piece.scope != Scope::Block || (hold.active && piece.depth != hold.depth))
        return;
    const Role role = role_of(c.code, tables, piece);
    if (role != Role::Declaration) {
        if (hold.active)
            finish(c.code.all_index(0), role == Role::BlockEnd);
        return;
    }
    Held held = read_held(c, piece);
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

Held AggregateRewrite::read_held(const Construct& c, const Piece& piece)
{
    const Code& code = c.code;
    Held held;
    held.first = code.all_index(0);
    held.last = code.all_index(code.size() - 1);
    held.line = buffer.tokens[held.first].line;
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
    const bool directive = has_directive(buffer, held.first, held.last);
    for (std::size_t i = 0; i < d.declarators.size(); ++i) {
        const Declarator& dr = d.declarators[i];
        if (dr.has_initializer && !dr.initializer.empty() && dr.name != no_position && dr.initializer.first >= 2)
            read_item(code, d, i, after_list, base, directive, held);
    }
    return held;
}

// Reads initialised declarator `i` of `d` into an Item of `held`, unless
// it declares a function.
void AggregateRewrite::read_item(const Code& code, const Declaration& d, std::size_t i, bool after_list,
                                 const Type& base, bool directive, Held& held)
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
    item.before_equals = code.all_index(dr.initializer.first - 2);
    item.init_first = code.all_index(dr.initializer.first);
    item.init_last = code.all_index(dr.initializer.end - 1);
    item.value_first = item.init_first;
    item.value_last = item.init_last;
    const Shape& shape = *declared;
    const bool braced = is_braced(code, dr.initializer);
    const bool aggregate =
        shape.is_array() || (!shape.is_scalar() && braced); // a structure copied from another is assigned
    if (directive) {
        item.kind = aggregate ? Item::Kind::Failed : Item::Kind::Fixed;
        item.reason = "a directive stands among its lines";
    } else if (aggregate) {
        const InitializerWalk walk = walk_initializer(code, tables, shapes, shape, item.name, dr.initializer);
        item.is_array = shape.is_array();
        item.kind = Item::Kind::Aggregate;
        if (!walk.ok) {
            item.kind = Item::Kind::Failed;
            item.reason = walk.failure;
        } else if (shape.is_array() && shape.extents.front().empty) {
            if (!bracketed || !walk.count_known) {
                item.kind = Item::Kind::Failed;
                item.reason = "its size is unknown";
            } else {
                item.open_bracket = code.all_index(dr.steps.front().open);
                item.close_bracket = code.all_index(dr.steps.front().close);
                item.count = walk.count;
            }
        }
        for (const Range& r : walk.zeroes)
            item.zeroes.emplace_back(code.all_index(r.first), code.all_index(r.end - 1));
        for (const auto& [target, r] : walk.assignments)
            item.assignments.push_back(Assignment{target, code.all_index(r.first), code.all_index(r.end - 1)});
        if (item.kind == Item::Kind::Aggregate && held.type_name.empty() && after_list) {
            item.kind = Item::Kind::Failed;
            item.reason = "its type has no name";
        }
    } else if (braced) {
        // A scalar in braces, "int n = { 5 };", takes the value inside.
        if (dr.initializer.end - dr.initializer.first < 3) {
            item.kind = Item::Kind::Fixed;
        } else {
            item.value_first = code.all_index(dr.initializer.first + 1);
            item.value_last = code.all_index(dr.initializer.end - 2);
        }
    }
    held.items.push_back(std::move(item));
}

// A declaration this rewrite leaves as the classic rule does: it warns
// about the aggregates it cannot convert, and a line the aggregate pass
// made static for brackets that declare no array goes back as written.
void AggregateRewrite::leave(const Held& held)
{
    bool failed = false;
    for (const Item& item : held.items) {
        if (item.kind != Item::Kind::Failed)
            continue;
        failed = true;
        buffer.warn(held.line, "Initialised aggregate " + item.name + " not converted: " + item.reason);
    }
    if (!failed && held.made_static != no_position) {
        const Token& t = buffer.tokens[held.made_static];
        buffer.edit(t.line, t.begin, t.end + 1, held.made_static_removed);
    }
}

// Where the conditional directives among the held declarations leave
// them: the level of each, counted from the first one, and whether a
// directive ends or changes the branch that the first one stands in.
// Statements inserted at level 0 run whatever the branches: only an
// initializer at that level can move there.
bool AggregateRewrite::branches_allow(const std::vector<Held>& held, std::size_t at) const
{
    std::size_t level = 0;
    std::size_t next = 0;
    for (std::size_t i = held.front().first; i < at; ++i) {
        if (next < held.size() && held[next].first == i) {
            if (level > 0 && !held[next].items.empty())
                return false;
            ++next;
        }
        const Token& t = buffer.tokens[i];
        if (t.kind != TokenKind::Directive || t.continued)
            continue;
        const std::string_view name = directive_name(buffer.text(t));
        if (name == "if" || name == "ifdef" || name == "ifndef") {
            ++level;
        } else if (name == "else" || name == "elif") {
            if (level == 0)
                return false;
        } else if (name == "endif") {
            if (level == 0)
                return false;
            --level;
        }
    }
    return level == 0;
}

void AggregateRewrite::finish(std::size_t at, bool block_end)
{
    Hold done = std::move(hold);
    hold = Hold{};
    // Where the declarations it moves begin: the first aggregate it converts.
    std::size_t first_held = 0;
    std::size_t first_item = 0;
    for (std::size_t k = 0; k < done.declarations.size(); ++k) {
        const Held& h = done.declarations[k];
        const auto it = std::find_if(h.items.begin(), h.items.end(),
                                     [](const Item& i) { return i.kind == Item::Kind::Aggregate; });
        if (!h.untouched && it != h.items.end()) {
            first_held = k;
            first_item = static_cast<std::size_t>(it - h.items.begin());
            break;
        }
    }
    // One that stays initialised in its declaration after it would be set
    // before the values set where the declarations end: then nothing moves.
    // (A static one is set before the program runs.)
    std::string reason;
    if (!branches_allow(done.declarations, at))
        reason = "a conditional directive stands among the declarations of its block";
    if (reason.empty())
        reason = name_declared_after(done.declarations, first_held, first_item);
    for (std::size_t k = first_held; k < done.declarations.size() && reason.empty(); ++k) {
        const Held& h = done.declarations[k];
        if (h.untouched || h.made_static != no_position)
            continue;
        for (std::size_t i = k == first_held ? first_item : 0; i < h.items.size(); ++i) {
            if (h.items[i].kind == Item::Kind::Failed || h.items[i].kind == Item::Kind::Fixed) {
                reason = "the initializer of " + h.items[i].name + " in its block cannot move";
                break;
            }
        }
    }
    if (!reason.empty()) {
        for (Held& h : done.declarations) {
            for (Item& item : h.items) {
                if (item.kind == Item::Kind::Aggregate) {
                    item.kind = Item::Kind::Failed;
                    item.reason = reason;
                }
            }
            if (!h.untouched)
                leave(h);
        }
        return;
    }
    // Those before the first it converts stay as they are; so does a
    // declaration the aggregate pass made static whose initializers cannot
    // all move, as the static is the whole declaration's.
    for (std::size_t k = 0; k < done.declarations.size(); ++k) {
        Held& h = done.declarations[k];
        if (h.untouched)
            continue;
        const auto stays = std::find_if(h.items.begin(), h.items.end(), [](const Item& i) {
            return i.kind == Item::Kind::Failed || i.kind == Item::Kind::Fixed;
        });
        if (k < first_held) {
            h.stays = true;
        } else if (stays != h.items.end() && h.made_static != no_position) {
            const std::string why = "the initializer of " + stays->name + " in its declaration cannot move";
            for (Item& item : h.items) {
                if (item.kind == Item::Kind::Aggregate) {
                    item.kind = Item::Kind::Failed;
                    item.reason = why;
                }
            }
            h.stays = true;
        }
    }
    write_block(buffer, done.declarations, first_held, first_item, at, block_end ? done.line : no_position,
                templates);
    // Left after the edits are handed over, which reads them sorted.
    for (const Held& h : done.declarations) {
        if (h.stays)
            leave(h);
    }
}

// An initializer that moves to where the declarations end would see the
// names declared after it in the block, where it saw outer ones, as the
// "n" of "int a[1] = { n }; int n = 2;" does. Returns the warning's reason
// for the first such name, or "" when there is none. Names after a "." or
// "->" are members, not variables.
std::string AggregateRewrite::name_declared_after(const std::vector<Held>& held, std::size_t first_held,
                                                  std::size_t first_item) const
{
    std::unordered_map<std::string_view, std::size_t> declared; // each name: its last name token
    for (std::size_t k = first_held; k < held.size(); ++k) {
        for (std::size_t token : held[k].names) {
            std::size_t& last = declared[buffer.text(token)];
            last = std::max(last, token);
        }
    }
    // The first name in tokens [first, last] declared after `declarator`.
    const auto names_later = [&](std::size_t first, std::size_t last, std::size_t declarator) -> std::string_view {
        bool member = false;
        for (std::size_t i = first; i <= last; ++i) {
            const Token& t = buffer.tokens[i];
            if (t.kind == TokenKind::Comment)
                continue;
            if (t.kind == TokenKind::Identifier && !member) {
                const auto it = declared.find(buffer.text(t));
                if (it != declared.end() && it->second > declarator)
                    return it->first;
            }
            const std::string_view text = buffer.text(t);
            member = t.kind == TokenKind::Punctuator && (text == "." || text == "->");
        }
        return {};
    };
    for (std::size_t k = first_held; k < held.size(); ++k) {
        const Held& h = held[k];
        const bool stays = std::any_of(h.items.begin(), h.items.end(), [](const Item& i) {
            return i.kind == Item::Kind::Failed || i.kind == Item::Kind::Fixed;
        });
        if (h.untouched || (stays && h.made_static != no_position)) // static as a whole: nothing moves
            continue;
        for (std::size_t i = k == first_held ? first_item : 0; i < h.items.size(); ++i) {
            const Item& item = h.items[i];
            std::string_view later;
            if (item.kind == Item::Kind::Scalar) {
                later = names_later(item.value_first, item.value_last, item.name_token);
            } else if (item.kind == Item::Kind::Aggregate) {
                for (const Assignment& a : item.assignments) {
                    if (later.empty())
                        later = names_later(a.first, a.last, item.name_token);
                }
            }
            if (!later.empty())
                return "the initializer of " + item.name + " names " + std::string(later)
                       + ", which the block declares after it";
        }
    }
    return "";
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
