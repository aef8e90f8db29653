// A base type is read from the specifiers' type words, tag or typedef name;
// names it does not know are macros when they are known as macros or stand
// before a type word ("LUA_API int"), else the last of them is taken for a
// typedef name of an unread header ("size_t n"). A declarator adds its
// steps; a parameter list makes a prototype, except "()" and the
// identifier list of a K&R definition. A list the line passes emptied
// before the stage saw it ("int f(long a);" arrives as "int f();") is read
// from the text the buffer kept of it.
#include "structure/declared_types.h"

#include <string_view>

#include "structure/tokens.h"

namespace vorn {

namespace {

// Prototypes inside prototypes are read this deep; deeper ones count as
// unknown, so that no input can exhaust the stack.
constexpr std::size_t max_prototype_nesting = 32;

// What base_of read from the specifiers. The flag separates "int" that was written from "int" that
// was only assumed, which prototype_of needs to tell a lone type name from a parameter name.
struct BaseRead {
    Type type;
    bool stated = false; // a type word, a tag or a type name stood there (not implicit int)
};

// Combines the type words of a base, in the order written.
Type arithmetic_type(const std::vector<std::string_view>& words)
{
    // The words are counted and flagged rather than matched as a phrase, because C allows them in
    // any order: "long unsigned int" and "unsigned long" must reach the same base. The spelling
    // keeps the written order.
    int longs = 0;
    bool is_unsigned = false;
    bool is_signed = false;
    bool is_char = false;
    bool is_short = false;
    bool is_float = false;
    bool is_double = false;
    bool is_void = false;
    bool unknown = false;
    Type t;
    for (std::string_view w : words) {
        if (!t.spelling.empty())
            t.spelling += ' ';
        t.spelling += w;
        if (w == "long")
            ++longs;
        else if (w == "unsigned")
            is_unsigned = true;
        else if (w == "signed" || w == "__signed__")
            is_signed = true;
        else if (w == "char")
            is_char = true;
        else if (w == "short")
            is_short = true;
        else if (w == "float")
            is_float = true;
        else if (w == "double")
            is_double = true;
        else if (w == "void")
            is_void = true;
        else if (w != "int")
            unknown = true; // _Bool, _Complex, __int128
    }
    // The order of these tests matters. Float and double come before the integer cases, so that
    // "long double" becomes LongDouble and not Long. Two "long"s give Unknown, though the spelling
    // stays "long long". "int" needs no flag, since it is what remains when no other word decided.
    // "signed" matters for char alone: plain, signed and unsigned char are three types in C, while
    // "signed short" is just Short.
    if (unknown || longs > 1)
        t.base = Base::Unknown;
    else if (is_void)
        t.base = Base::Void;
    else if (is_float)
        t.base = Base::Float;
    else if (is_double)
        t.base = longs > 0 ? Base::LongDouble : Base::Double;
    else if (is_char)
        t.base = is_unsigned ? Base::UnsignedChar : is_signed ? Base::SignedChar : Base::Char;
    else if (is_short)
        t.base = is_unsigned ? Base::UnsignedShort : Base::Short;
    else if (longs == 1)
        t.base = is_unsigned ? Base::UnsignedLong : Base::Long;
    else
        t.base = is_unsigned ? Base::Unsigned : Base::Int;
    return t;
}

// Steps over a bracket group at `pos` within `end`; false when it has no
// partner there.
bool skip_group(const Code& code, std::size_t& pos, std::size_t end)
{
    // The partner of a closing bracket lies before it, so the last test refuses a `pos` that
    // stands on a closer. On failure `pos` has not moved, and each caller must leave its loop or
    // advance by itself, or it would spin on the same token.
    const std::size_t close = code.partner(pos);
    if (close == no_position || close >= end || close < pos)
        return false;
    pos = close + 1;
    return true;
}

// Reads the base type from the tokens [first, end) in two phases: the loop sorts each word into a
// bin, then the bins are tried from the surest to the weakest. Nothing is decided in the loop,
// because a later word can overrule an earlier one: in "LUA_API int" the unknown name is collected
// first, yet "int" wins. An empty range gives implicit int.
BaseRead base_of(const Code& code, const Tables& tables, std::size_t first, std::size_t end)
{
    std::vector<std::string_view> type_words;
    std::string_view tag_word;
    std::string_view tag;
    std::string_view known_typedef;
    std::vector<std::string_view> unknown;
    for (std::size_t pos = first; pos < end;) {
        if (!code.is_identifier(pos)) {
            // Groups are stepped over whole, so the members in "struct pt { long x; }" do not add
            // "long" to the type words. A brace still open at `end` stops the reading with what
            // was collected so far.
            if (code.is_punctuator(pos, '(') || code.is_punctuator(pos, '{')) {
                if (!skip_group(code, pos, end))
                    break;
                continue;
            }
            ++pos;
            continue;
        }
        const std::string_view text = code.text(pos);
        switch (classify_word(text)) {
        case Word::Type:
            type_words.push_back(text);
            ++pos;
            continue;
        case Word::Tag:
            tag_word = text;
            ++pos;
            // Attributes may stand between the keyword and the tag, as in "struct
            // __attribute__((packed)) pt". They are skipped with their arguments, so that `pt` is
            // still found as the tag.
            while (code.is_identifier(pos) && classify_word(code.text(pos)) == Word::Attribute) {
                ++pos;
                if (code.is_punctuator(pos, '(') && !skip_group(code, pos, end))
                    break;
            }
            if (pos < end && code.is_identifier(pos) && classify_word(code.text(pos)) == Word::Other)
                tag = code.text(pos++);
            continue;
        case Word::Attribute:
            ++pos;
            if (code.is_punctuator(pos, '(') && !skip_group(code, pos, end))
                pos = end;
            continue;
        case Word::Other:
            // The first known typedef name wins. Names known as macros are dropped, and the others
            // wait in `unknown`, where a later one replaces an earlier: of "API size_t", with
            // neither name known, "size_t" is taken.
            if (tables.is_typedef(text) && known_typedef.empty())
                known_typedef = text;
            else if (tables.types.macro(text) == nullptr)
                unknown.push_back(text);
            ++pos;
            continue;
        default:
            ++pos; // storage classes, qualifiers and the like
            continue;
        }
    }
    BaseRead r;
    r.stated = true;
    // Type words come first, then a tag, a known typedef and an unknown name. An enum counts as
    // int here, and its tag is not kept.
    if (!type_words.empty()) {
        r.type = arithmetic_type(type_words);
    } else if (tag_word == "enum") {
        r.type.base = Base::Int;
        r.type.spelling = "int";
    } else if (!tag_word.empty()) {
        const bool is_union = tag_word == "union";
        r.type.base = is_union ? Base::Union : Base::Struct;
        // The aggregate is found by its tag when it is looked at: it may be
        // declared only later ("struct node *next;").
        if (!tag.empty())
            r.type.spelling = std::string(tag_word).append(" ").append(tag);
    } else if (!known_typedef.empty()) {
        r.type.base = Base::Typedef;
        r.type.spelling = std::string(known_typedef);
    } else if (!unknown.empty()) {
        r.type.base = Base::Typedef;
        r.type.spelling = std::string(unknown.back());
    } else {
        r.type.base = Base::Int; // implicit int
        r.type.spelling = "int";
        r.stated = false;
    }
    return r;
}

// The text of the code tokens [first, end), single blanks where blanks stood.
std::string code_text(const Code& code, std::size_t first, std::size_t end)
{
    // The result feeds an array's extent, so "[N + 1]" gives "N + 1" and "[N+1]" gives "N+1".
    // Comments are no code tokens: one between two tokens shows up only as a gap, and becomes a
    // single blank.
    std::string text;
    for (std::size_t pos = first; pos < end; ++pos) {
        if (pos > first) {
            const Token& a = code.token(pos - 1);
            const Token& b = code.token(pos);
            if (a.line != b.line || a.end != b.begin)
                text += ' ';
        }
        text += code.text(pos);
    }
    return text;
}

// Turns declarators into types. The two public methods call each other: a function step needs a
// prototype, and a prototype's parameters have declarators of their own. `nesting` counts these
// rounds and is raised once for each parameter list entered, which is what lets prototype_of stop.
// The tables are held by reference and only looked up.
class Reading {
public:
    Reading(const Tables& tables) : tables(tables) {}

    Type with_declarator(const Code& code, Type base, const Declarator& dr, std::size_t nesting);
    std::shared_ptr<const Prototype> prototype_of(const Code& code, const ParameterList& list, bool definition,
                                                  std::size_t nesting);

private:
    std::shared_ptr<const Prototype> erased_prototype(const Code& code, const ParameterList& list,
                                                      std::size_t nesting);
    const Tables& tables;
};

// Takes the base by value and returns it with the declarator's steps added, so one base can serve
// several declarators: in "int a, *b;" both start from the same "int".
Type Reading::with_declarator(const Code& code, Type base, const Declarator& dr, std::size_t nesting)
{
    // Steps run from the name outward. "char *f(int)" gives Function, then Pointer: a function
    // that returns a pointer. "(*f)(int)" gives Pointer, then Function. The check below and
    // function_header, which takes the first step's prototype, rely on this order.
    for (const DeclaratorStep& step : dr.steps) {
        Step s;
        switch (step.kind) {
        case DeclaratorStep::Kind::Pointer:
            s.kind = Step::Kind::Pointer;
            break;
        case DeclaratorStep::Kind::Array:
            s.kind = Step::Kind::Array;
            s.extent = code_text(code, step.open + 1, step.close);
            break;
        case DeclaratorStep::Kind::Function: {
            s.kind = Step::Kind::Function;
            // Only the list right after a definition's name may be an identifier list.
            const bool own = !dr.lists.empty() && dr.own != no_position && dr.lists[dr.own].open == step.open;
            s.prototype = prototype_of(code, ParameterList{step.open, step.close}, own, nesting);
            break;
        }
        }
        base.steps.push_back(std::move(s));
    }
    // No C type returns a function or an array, nor holds functions: what
    // reads as one is a shape this reader does not know ("(__cdecl *f)(int)").
    for (std::size_t i = 0; i + 1 < base.steps.size(); ++i) {
        const Step::Kind a = base.steps[i].kind;
        const Step::Kind b = base.steps[i + 1].kind;
        if ((a == Step::Kind::Function && b != Step::Kind::Pointer) || (a == Step::Kind::Array && b == Step::Kind::Function)) {
            // Clearing the steps also ends the loop, as its condition no longer holds. The type
            // then has no function step, so is_function and the like must not be expected to hold
            // for it.
            base.base = Base::Unknown;
            base.steps.clear();
        }
    }
    return base;
}

// Null means that the parameters are not known, which differs from a prototype without parameters:
// "(void)" returns an empty Prototype, while an identifier list and a "()" with no kept text
// return null. Callers must test for null before they use it.
std::shared_ptr<const Prototype> Reading::prototype_of(const Code& code, const ParameterList& list, bool own,
                                                       std::size_t nesting)
{
    if (nesting > max_prototype_nesting)
        return nullptr;
    // An empty list is looked up in the kept text before anything else is concluded from it. That
    // lookup calls back into this method with `own` false, so the kept text is never taken for an
    // identifier list.
    const std::vector<Range> items = list_items(code, list);
    if (items.empty())
        return erased_prototype(code, list, nesting);
    if (own && is_identifier_list(code, tables, list))
        return nullptr; // a K&R header
    auto p = std::make_shared<Prototype>();
    if (items.size() == 1 && items[0].end == items[0].first + 1 && code.is(items[0].first, "void"))
        return p;
    for (const Range& item : items) {
        if (item.end == item.first + 1 && code.is(item.first, "...")) {
            p->variadic = true;
            break;
        }
        const Declaration d = read_declaration(code, tables, item.first, item.end, Form::Parameter);
        if (d.ending != Ending::None || d.end != item.end || d.declarators.size() != 1) {
            // The placeholder keeps the positions in step: function_header pairs the list's item i
            // with parameter i, so leaving one out would give each later parameter its neighbour's
            // type.
            p->parameters.emplace_back(); // a parameter of a type this stage cannot read
            continue;
        }
        const Declarator& dr = d.declarators.front();
        BaseRead base = base_of(code, tables, d.first, d.specifiers_end);
        // The declaration reader takes the lone name for a declarator with no specifiers before
        // it. With steps, as in "*p", it is not treated as a type and the base stays int.
        if (!base.stated && dr.name != no_position && dr.steps.empty()) {
            // "int f(size_t);": a lone name in a prototype is a type.
            base.type.base = Base::Typedef;
            base.type.spelling = std::string(code.text(dr.name));
        }
        // The parameter's type is read one level deeper. For "void (*cb)(int)" the inner "(int)"
        // comes back to this method with `nesting` raised by one.
        p->parameters.push_back(with_declarator(code, std::move(base.type), dr, nesting + 1));
    }
    return p;
}

// "()" on a line whose list the line passes emptied: the kept text is read
// as the list.
std::shared_ptr<const Prototype> Reading::erased_prototype(const Code& code, const ParameterList& list,
                                                           std::size_t nesting)
{
    // A kept text is matched by place: it belongs to the list whose "(" is on the same line and
    // ends at the text's column. Without a match the "()" stays a list of unknown parameters.
    const Token& open = code.token(list.open);
    const std::string* text = nullptr;
    for (const ErasedList& e : code.buffer.erased) {
        if (e.line == open.line && e.column == open.end)
            text = &e.text;
    }
    if (text == nullptr)
        return nullptr;
    // The text gets its parentheses back and is tokenized alone, so "long a" is read as "(long
    // a)". The scratch buffer has no kept lists of its own, so a blank text ends in null rather
    // than in another round.
    Buffer scratch;
    scratch.lines.push_back("(" + *text + ")");
    tokenize_code(scratch.lines.front(), 0, 0, scratch.tokens);
    if (scratch.tokens.empty())
        return nullptr;
    // The Code constructor clears the storage it is given, so the inner Code needs its own;
    // sharing the outer one's would wipe the positions still being read. Its last argument is the
    // last token itself, not one past it.
    CodeStorage storage;
    const Code inner(scratch, scratch.tokens, 0, scratch.tokens.size() - 1, storage);
    // The first "(" must pair with the very last token. A text whose own brackets close the list
    // early or leave it open is not read.
    if (inner.size() < 2 || inner.partner(0) != inner.size() - 1)
        return nullptr;
    return prototype_of(inner, ParameterList{0, inner.size() - 1}, false, nesting);
}

} // namespace

// Reads one declarator's type without recording it, at nesting 0. It does not look at how the
// declaration ended.
Type declared_type(const Code& code, const Tables& tables, const Declaration& d, const Declarator& declarator)
{
    Reading reading(tables);
    return reading.with_declarator(code, base_of(code, tables, d.first, d.specifiers_end).type, declarator, 0);
}

// Records what one declaration declares. It has two sources for the base: its own specifiers, or,
// for the names after a "}", the base saved when the matching "{" opened. In "struct pt { int x; }
// a, *b;" opened saves the struct, brace_closed moves it to `closed`, and the piece "a, *b;"
// arrives here and uses it.
void DeclaredTypes::declaration(const Code& code, const Piece& piece, const Declaration& d,
                                const DeclarationReader& reader)
{
    if (d.ending == Ending::Unexpected)
        return;
    const bool continued = piece.lead == Lead::Declarators;
    // Without a saved base the names after the "}" have no type to start from, so they are not
    // recorded.
    if (continued && !closed_valid)
        return;
    const Type base = continued ? closed.base : base_of(code, tables, d.first, d.specifiers_end).type;
    const bool is_typedef = continued ? piece.typedef_head : d.is_typedef;
    // The saved base serves one piece only.
    if (continued)
        closed_valid = false;
    // A function's header goes its own way: its name becomes a global and its parameters wait for
    // the body.
    if (d.ending == Ending::KrParameters || (d.ending == Ending::Brace && piece.opens == BraceKind::Body)) {
        if (d.declarators.size() == 1 && d.declarators.front().name != no_position)
            function_header(code, d, d.declarators.front(), reader);
        return;
    }
    for (const Declarator& dr : d.declarators) {
        if (dr.name != no_position)
            declare(code, piece, base, dr, is_typedef, reader);
    }
    if (d.ending == Ending::Brace)
        opened(code, piece, d, reader);
}

// What a declaration that ends with "{" goes on with after the "}".
void DeclaredTypes::opened(const Code& code, const Piece& piece, const Declaration& d, const DeclarationReader& reader)
{
    // The depth and serial together name this very brace, so that a later brace at the same depth
    // is not mistaken for it. The reader has to count the new brace already.
    OpenBrace b;
    b.depth = reader.depth();
    b.serial = reader.serial_at(b.depth);
    b.typedef_head = d.is_typedef || piece.typedef_head;
    if (piece.lead == Lead::Declarators)
        return;
    if (piece.opens == BraceKind::Aggregate) {
        // "struct pt {": the tag is the name after struct or union.
        bool is_union = false;
        std::string_view tag;
        for (std::size_t pos = d.first; pos < code.size(); ++pos) {
            if (code.is(pos, "struct") || code.is(pos, "union")) {
                is_union = code.is(pos, "union");
                if (code.is_identifier(pos + 1) && classify_word(code.text(pos + 1)) == Word::Other)
                    tag = code.text(pos + 1);
            }
        }
        // The aggregate starts before its members are read, so declare can add each to it by
        // index. The type stores the index plus one, which keeps the first aggregate, index 0,
        // apart from zero.
        b.aggregate = tables.types.begin_aggregate(is_union, tag);
        b.base.base = is_union ? Base::Union : Base::Struct;
        b.base.aggregate = static_cast<std::uint32_t>(b.aggregate + 1);
        if (!tag.empty())
            b.base.spelling = std::string(is_union ? "union " : "struct ").append(tag);
    } else if (piece.opens == BraceKind::EnumList) {
        b.base.base = Base::Int;
        b.base.spelling = "int";
    } else {
        // For other braces the names after the "}" share the specifiers' base: in "int a[] = { 1
        // }, b;" `b` is an int.
        b.base = base_of(code, tables, d.first, d.specifiers_end).type;
    }
    open_braces.push_back(std::move(b));
}

void DeclaredTypes::brace_closed(const Piece& piece, const DeclarationReader& reader)
{
    (void) piece;
    // Cleared first, so that the end of a brace with no entry here cannot leave an older base for
    // the next piece. If several entries have closed, the outermost is popped last and is the one
    // kept.
    closed_valid = false;
    while (!open_braces.empty() && !reader.is_open(open_braces.back().depth, open_braces.back().serial)) {
        closed = std::move(open_braces.back());
        open_braces.pop_back();
        closed_valid = true;
        if (closed.aggregate != no_position)
            tables.types.end_aggregate(closed.aggregate);
    }
}

std::size_t DeclaredTypes::innermost_aggregate(const Piece& piece, const DeclarationReader& reader)
{
    // Entries whose brace is gone are dropped, so the last one left is open. It must also be at
    // the piece's own depth; otherwise the piece stands inside some brace that is not recorded
    // here, and its names are not this aggregate's members.
    while (!open_braces.empty() && !reader.is_open(open_braces.back().depth, open_braces.back().serial))
        open_braces.pop_back();
    if (open_braces.empty() || open_braces.back().depth != piece.depth)
        return no_position;
    return open_braces.back().aggregate;
}

void DeclaredTypes::declare(const Code& code, const Piece& piece, const Type& base, const Declarator& dr,
                            bool is_typedef, const DeclarationReader& reader)
{
    Reading reading(tables);
    Type type = reading.with_declarator(code, base, dr, 0);
    const std::string_view name = code.text(dr.name);
    // Typedefs are handled before the scope is looked at: one in a block goes into the same table
    // as one at file level.
    if (is_typedef) {
        tables.types.add_typedef(name, std::move(type));
        return;
    }
    switch (piece.scope) {
    case Scope::Members: {
        const std::size_t aggregate = innermost_aggregate(piece, reader);
        if (aggregate != no_position)
            tables.types.add_member(aggregate, name, std::move(type));
        break;
    }
    case Scope::Block: {
        // A local is stored with the brace it lives in, and the table is handed a way to ask
        // whether a brace is still open.
        const auto is_open = [&](std::size_t depth, std::uint32_t serial) { return reader.is_open(depth, serial); };
        tables.types.add_local(name, std::move(type), piece.depth, reader.serial_at(piece.depth), is_open);
        break;
    }
    case Scope::File:
        tables.types.add_global(name, std::move(type));
        break;
    default:
        break;
    }
}

// A definition's header: the function is declared, and its parameters wait
// for its body.
void DeclaredTypes::function_header(const Code& code, const Declaration& d, const Declarator& f,
                                    const DeclarationReader& reader)
{
    Reading reading(tables);
    Type type = reading.with_declarator(code, base_of(code, tables, d.first, d.specifiers_end).type, f, 0);
    if (!type.is_function())
        return;
    // The type is copied here, not moved, because its first step's prototype is still needed
    // below.
    tables.types.add_global(code.text(f.name), type);
    // Drops parameters left from a header whose body never came.
    parameters.clear();
    header_pending = true;
    if (f.own == no_position)
        return;
    const ParameterList& own = f.lists[f.own];
    const std::vector<Range> items = list_items(code, own);
    // Names come from this list and types from the prototype, which has them already. Null stands
    // for a K&R header.
    const Prototype* p = type.steps.front().prototype.get();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Range& item = items[i];
        if (p == nullptr) {
            // A K&R header: each name is an int until its declaration says otherwise.
            if (item.end == item.first + 1 && code.is_identifier(item.first)) {
                Type int_type;
                int_type.base = Base::Int;
                int_type.spelling = "int";
                parameters.push_back(Parameter{std::string(code.text(item.first)), std::move(int_type)});
            }
            continue;
        }
        // "..." and a lone "void" are items without a parameter: "(int a, ...)" has two items but
        // one parameter, so the loop stops at the second.
        if (i >= p->parameters.size())
            break;
        const Declaration pd = read_declaration(code, tables, item.first, item.end, Form::Parameter);
        if (pd.declarators.size() == 1 && pd.declarators.front().name != no_position)
            parameters.push_back(Parameter{std::string(code.text(pd.declarators.front().name)), p->parameters[i]});
    }
    // A body that opened with the header: "int f(int a) {".
    if (d.ending == Ending::Brace)
        body_opened(reader);
}

void DeclaredTypes::kr_parameters(const Code& code, const Declaration& d)
{
    // Reads the declarations between a K&R header and its body. For "f(a, b) long a; {" `a`
    // becomes long and `b` keeps the int it got from function_header. A name that is not in the
    // header changes nothing.
    if (!header_pending || d.ending == Ending::Unexpected)
        return;
    Reading reading(tables);
    const Type base = base_of(code, tables, d.first, d.specifiers_end).type;
    for (const Declarator& dr : d.declarators) {
        if (dr.name == no_position)
            continue;
        for (Parameter& p : parameters) {
            if (p.name == code.text(dr.name))
                p.type = reading.with_declarator(code, base, dr, 0);
        }
    }
}

// Turns the waiting parameters into locals of the body's brace. The flag makes a second call, or
// one for a brace without a header, do nothing.
void DeclaredTypes::body_opened(const DeclarationReader& reader)
{
    if (!header_pending)
        return;
    header_pending = false;
    // The previous function is ended before the parameters are added, so that ending it cannot
    // touch them.
    tables.types.end_function();
    const std::size_t depth = reader.depth();
    const std::uint32_t serial = reader.serial_at(depth);
    const auto is_open = [&](std::size_t d, std::uint32_t s) { return reader.is_open(d, s); };
    for (Parameter& p : parameters)
        tables.types.add_local(p.name, std::move(p.type), depth, serial, is_open);
    parameters.clear();
}

// Records the constants of each enum whose whole list lies within the range: "enum color { RED,
// GREEN = 2 }" adds RED and GREEN as global ints. The values are not looked at. A list that does
// not close within the range is passed over.
void DeclaredTypes::enum_constants(const Code& code, Range range)
{
    Type int_type;
    int_type.base = Base::Int;
    int_type.spelling = "int";
    for (std::size_t pos = range.first; pos < range.end; ++pos) {
        if (!code.is(pos, "enum"))
            continue;
        std::size_t open = pos + 1;
        if (code.is_identifier(open))
            ++open;
        if (!code.is_punctuator(open, '{'))
            continue;
        const std::size_t close = code.partner(open);
        if (close == no_position || close >= range.end)
            continue;
        for (const Range& item : list_items(code, ParameterList{open, close})) {
            if (code.is_identifier(item.first))
                tables.types.add_global(code.text(item.first), int_type);
        }
        pos = close;
    }
}

void DeclaredTypes::enum_element(const Code& code)
{
    // For an element given as a piece of its own: the constant is its first token, and whatever
    // follows, such as "= 2", is ignored. An empty piece has no position 0 to look at.
    if (code.size() == 0 || !code.is_identifier(0))
        return;
    Type int_type;
    int_type.base = Base::Int;
    int_type.spelling = "int";
    tables.types.add_global(code.text(0), int_type);
}

} // namespace vorn
