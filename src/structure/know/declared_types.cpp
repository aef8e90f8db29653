// A declaration is kept as the text of its specifiers and of one
// declarator, with the parameter lists the line passes emptied put back
// ("int f(long a);" arrives as "int f();"). When a name is looked at, its
// text is read again: the base type from the specifiers' type words, tag or
// typedef name (names it does not know are macros when they are known as
// macros, else the last of them is taken for a typedef name of an unread
// header, "size_t n"), then the declarator's steps; a parameter list makes a
// prototype, except "()". A K&R definition is kept with "()".
#include "structure/know/declared_types.h"

#include <string_view>

#include "structure/read/chars.h"
#include "structure/read/tokens.h"

namespace vorn {

namespace {

// Prototypes inside prototypes, and typedef names inside typedef names, are
// followed this deep; deeper ones count as unknown, so that no input can
// exhaust the stack.
constexpr std::size_t max_nesting = 32;
constexpr int max_typedef_chain = 64;

struct BaseRead {
    Type type;
    bool stated = false; // a type word, a tag or a type name stood there (not implicit int)
};

Type named_type(Base base, const char* spelling)
{
    Type t;
    t.base = base;
    t.spelling = spelling;
    return t;
}

// Combines the type words of a base, in the order written.
Type arithmetic_type(const std::vector<std::string_view>& words)
{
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
    const std::size_t close = code.partner(pos);
    if (close == no_position || close >= end || close < pos)
        return false;
    pos = close + 1;
    return true;
}

BaseRead base_of(const Code& code, const Tables& tables, std::size_t first, std::size_t end)
{
    std::vector<std::string_view> type_words;
    std::string_view tag_word;
    std::string_view tag;
    std::string_view known_typedef;
    std::string_view unknown;
    for (std::size_t pos = first; pos < end;) {
        if (!code.is_identifier(pos)) {
            if (code.is_punctuator(pos, '(') || code.is_punctuator(pos, '{')) {
                if (!skip_group(code, pos, end))
                    break;
                continue;
            }
            ++pos;
            continue;
        }
        const std::string_view text = code.text(pos);
        switch (code.word(pos)) {
        case Word::Type:
            type_words.push_back(text);
            ++pos;
            continue;
        case Word::Tag:
            tag_word = text;
            ++pos;
            while (code.is_identifier(pos) && code.word(pos) == Word::Attribute) {
                ++pos;
                if (code.is_punctuator(pos, '(') && !skip_group(code, pos, end))
                    break;
            }
            if (pos < end && code.is_identifier(pos) && code.word(pos) == Word::Other)
                tag = code.text(pos++);
            continue;
        case Word::Attribute:
            ++pos;
            if (code.is_punctuator(pos, '(') && !skip_group(code, pos, end))
                pos = end;
            continue;
        case Word::Other:
            if (tables.typedef_names.contains(text) && known_typedef.empty())
                known_typedef = text;
            else if (tables.types.macro(text) == nullptr)
                unknown = text;
            ++pos;
            continue;
        default:
            ++pos; // storage classes, qualifiers and the like
            continue;
        }
    }
    BaseRead r;
    r.stated = true;
    if (!type_words.empty()) {
        r.type = arithmetic_type(type_words);
    } else if (tag_word == "enum") {
        r.type = named_type(Base::Int, "int");
    } else if (!tag_word.empty()) {
        r.type.base = tag_word == "union" ? Base::Union : Base::Struct;
        // The aggregate is found by its tag when it is looked at: it may be
        // declared only later ("struct node *next;").
        if (!tag.empty())
            r.type.spelling = std::string(tag_word).append(" ").append(tag);
    } else if (!known_typedef.empty() || !unknown.empty()) {
        r.type.base = Base::Typedef;
        r.type.spelling = std::string(known_typedef.empty() ? unknown : known_typedef);
    } else {
        r.type = named_type(Base::Int, "int"); // implicit int
        r.stated = false;
    }
    return r;
}

// The text the line passes emptied from the list that opens at code
// position `open`, or null.
const std::string* erased_at(const Code& code, std::size_t open)
{
    const Token& t = code.token(open);
    for (const ErasedList& e : code.buffer.erased) {
        if (e.line == t.line && e.column == t.end)
            return &e.text;
    }
    return nullptr;
}

// The text the line passes emptied from the list whose "(" is at `pos`,
// when the list is empty now; else null.
const std::string* erased_after(const Code& code, std::size_t pos)
{
    if (code.buffer.erased.empty() || !code.is_punctuator(pos, '(') || !code.is_punctuator(pos + 1, ')'))
        return nullptr;
    return erased_at(code, pos);
}

// Appends the code tokens [first, end), single blanks where blanks stood,
// with the parameter lists the line passes emptied put back. Tokens on one
// line with nothing or a single space between them are copied as one run
// of the line, which is what they give token by token.
void append_code(std::string& text, const Code& code, std::size_t first, std::size_t end)
{
    std::size_t pos = first;
    while (pos < end) {
        const Token& start = code.token(pos);
        if (pos > first) {
            const Token& a = code.token(pos - 1);
            if (a.line != start.line || a.end != start.begin)
                text += ' ';
        }
        const std::string& line = code.buffer.lines[start.line];
        std::size_t last = pos;
        const std::string* erased = erased_after(code, last);
        while (erased == nullptr && last + 1 < end) {
            const Token& a = code.token(last);
            const Token& b = code.token(last + 1);
            if (a.line != b.line || (b.begin != a.end && (b.begin != a.end + 1 || line[a.end] != ' ')))
                break;
            erased = erased_after(code, ++last);
        }
        text.append(line, start.begin, code.token(last).end - start.begin);
        if (erased != nullptr)
            text += *erased;
        pos = last + 1;
    }
}

std::string code_text(const Code& code, std::size_t first, std::size_t end)
{
    std::string text;
    append_code(text, code, first, end);
    return text;
}

// A declaration of one name: the specifiers' text, then the declarator's.
void record(std::string_view specifiers, const Code& code, std::size_t first, std::size_t end, Record& out)
{
    out.text.assign(specifiers);
    out.text += ' ';
    out.split = static_cast<std::uint32_t>(out.text.size());
    out.aggregate = 0;
    append_code(out.text, code, first, end);
}

void assign_code(std::string& text, const Code& code, std::size_t first, std::size_t end)
{
    text.clear();
    append_code(text, code, first, end);
}

// True when a call through the name a declarator declares may use a
// prototype: it has a parameter list with something in it, or its type is
// a typedef name that has one.
bool is_prototyped(const Code& code, const Tables& tables, std::size_t spec_first, std::size_t spec_end,
                   const Declarator& dr)
{
    for (const DeclaratorStep& step : dr.steps) {
        if (step.kind == DeclaratorStep::Kind::Function
            && (step.close > step.open + 1 || (!code.buffer.erased.empty() && erased_at(code, step.open) != nullptr)))
            return true;
    }
    for (std::size_t pos = spec_first; pos < spec_end; ++pos) {
        if (code.is_identifier(pos) && tables.types.may_be_prototyped(code.text(pos)) && tables.typedef_names.contains(code.text(pos)))
            return true;
    }
    return false;
}

class Reading {
public:
    explicit Reading(const Tables& tables) : tables(tables) {}

    Type with_declarator(const Code& code, Type base, const Declarator& dr, std::size_t nesting) const;

private:
    std::shared_ptr<const Prototype> prototype_of(const Code& code, const ParameterList& list,
                                                  std::size_t nesting) const;
    const Tables& tables;
};

Type Reading::with_declarator(const Code& code, Type base, const Declarator& dr, std::size_t nesting) const
{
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
        case DeclaratorStep::Kind::Function:
            s.kind = Step::Kind::Function;
            s.prototype = prototype_of(code, ParameterList{step.open, step.close}, nesting);
            break;
        }
        base.steps.push_back(std::move(s));
    }
    // No C type returns a function or an array, nor holds functions: what
    // reads as one is a shape this reader does not know ("(__cdecl *f)(int)").
    for (std::size_t i = 0; i + 1 < base.steps.size(); ++i) {
        const Step::Kind a = base.steps[i].kind;
        const Step::Kind b = base.steps[i + 1].kind;
        if ((a == Step::Kind::Function && b != Step::Kind::Pointer)
            || (a == Step::Kind::Array && b == Step::Kind::Function)) {
            base.base = Base::Unknown;
            base.steps.clear();
        }
    }
    return base;
}

std::shared_ptr<const Prototype> Reading::prototype_of(const Code& code, const ParameterList& list,
                                                       std::size_t nesting) const
{
    if (nesting > max_nesting)
        return nullptr;
    const std::vector<Range> items = list_items(code, list);
    if (items.empty())
        return nullptr; // "()": no prototype
    auto p = std::make_shared<Prototype>();
    if (items.size() == 1 && items[0].end == items[0].first + 1 && code.is(items[0].first, "void"))
        return p;
    for (const Range& item : items) {
        if (item.end == item.first + 1 && code.is(item.first, "...")) {
            p->variadic = true;
            break;
        }
        const Declaration d = read_declaration(code, tables.typedef_names, item.first, item.end, Form::Parameter);
        if (d.ending != Ending::None || d.end != item.end || d.declarators.size() != 1) {
            p->parameters.emplace_back(); // a parameter of a type this reader cannot tell
            continue;
        }
        const Declarator& dr = d.declarators.front();
        BaseRead base = base_of(code, tables, d.first, d.specifiers_end);
        if (!base.stated && dr.name != no_position && dr.steps.empty()) {
            // "int f(size_t);": a lone name in a prototype is a type.
            base.type.base = Base::Typedef;
            base.type.spelling = std::string(code.text(dr.name));
        }
        p->parameters.push_back(with_declarator(code, std::move(base.type), dr, nesting + 1));
    }
    return p;
}

Type read_declared(const Tables& tables, const Declared& declared)
{
    Buffer scratch;
    scratch.lines.emplace_back(declared.text);
    tokenize_code(scratch.lines.front(), 0, 0, scratch.tokens);
    if (scratch.tokens.empty())
        return Type{};
    CodeStorage storage;
    const Code code(scratch, scratch.tokens, 0, scratch.tokens.size() - 1, storage);
    std::size_t split = 0;
    while (split < code.size() && code.token(split).begin < declared.split)
        ++split;
    BaseRead base;
    if (declared.aggregate != 0) {
        const Aggregate* a = tables.types.aggregate(declared.aggregate - 1);
        base.stated = true;
        base.type.base = a != nullptr && a->is_union ? Base::Union : Base::Struct;
        base.type.aggregate = declared.aggregate;
    } else {
        base = base_of(code, tables, 0, split);
    }
    const Declaration d = read_declaration(code, tables.typedef_names, split, code.size(), Form::Declarators);
    if (d.declarators.empty() || d.ending == Ending::Unexpected)
        return split == code.size() ? base.type : Type{};
    const Declarator& dr = d.declarators.front();
    if (!base.stated && dr.name != no_position && dr.steps.empty()) {
        base.type.base = Base::Typedef; // a lone name in a prototype is a type
        base.type.spelling = std::string(code.text(dr.name));
    }
    return Reading(tables).with_declarator(code, std::move(base.type), dr, 0);
}

std::vector<MemberInfo> member_infos(const Tables& tables, const Aggregate& a)
{
    std::vector<MemberInfo> infos;
    infos.reserve(a.members.size());
    for (const Aggregate::Member& m : a.members) {
        MemberInfo info;
        info.name = m.name;
        const Type& declared = type_of(tables, m.declared);
        info.type_text = type_name(declared);
        Type r = resolved(tables, declared);
        std::size_t steps = 0;
        while (steps < r.steps.size() && r.steps[steps].kind == Step::Kind::Array)
            info.extents.push_back(r.steps[steps++].extent);
        r.steps.erase(r.steps.begin(), r.steps.begin() + static_cast<std::ptrdiff_t>(steps));
        info.aggregate = r.steps.empty() && (r.base == Base::Struct || r.base == Base::Union);
        if (info.aggregate)
            info.members = aggregate_of(tables, r);
        infos.push_back(std::move(info));
    }
    return infos;
}

} // namespace

const Type& type_of(const Tables& tables, const Declared& declared)
{
    if (declared.type == nullptr)
        declared.type = std::make_shared<const Type>(read_declared(tables, declared));
    return *declared.type;
}

Type resolved(const Tables& tables, const Type& type)
{
    Type r = type;
    for (int i = 0; i < max_typedef_chain && r.base == Base::Typedef; ++i) {
        const Declared* meaning = tables.types.typedef_declared(r.spelling);
        if (meaning == nullptr)
            break;
        const Type& t = type_of(tables, *meaning);
        r.base = t.base;
        r.spelling = t.spelling;
        r.aggregate = t.aggregate;
        r.steps.insert(r.steps.end(), t.steps.begin(), t.steps.end());
    }
    return r;
}

const Aggregate* aggregate_of(const Tables& tables, const Type& type)
{
    if (!type.steps.empty() || (type.base != Base::Struct && type.base != Base::Union))
        return nullptr;
    if (type.aggregate != 0)
        return tables.types.aggregate(type.aggregate - 1);
    const std::size_t blank = type.spelling.find(' ');
    if (blank == std::string::npos)
        return nullptr;
    return tables.types.aggregate_of_tag(std::string_view(type.spelling).substr(blank + 1));
}

const Type* member_type(const Tables& tables, const Aggregate& aggregate, std::string_view name)
{
    for (const Aggregate::Member& m : aggregate.members) {
        if (m.name == name)
            return &type_of(tables, m.declared);
    }
    return nullptr;
}

bool has_conflicting_prototypes(const Tables& tables, const Global& global)
{
    if (global.conflicting >= 0)
        return global.conflicting == 1;
    global.conflicting = 0;
    if (!global.prototyped)
        return false;
    const Prototype* first = prototype_of_callee(type_of(tables, global.declared));
    for (const Declared& d : global.other_prototypes) {
        const Prototype* p = prototype_of_callee(type_of(tables, d));
        if (p == nullptr || first == nullptr)
            continue;
        bool same = p->variadic == first->variadic && p->parameters.size() == first->parameters.size();
        for (std::size_t i = 0; same && i < p->parameters.size(); ++i)
            same = resolved(tables, p->parameters[i]) == resolved(tables, first->parameters[i]);
        if (!same)
            global.conflicting = 1;
    }
    return global.conflicting == 1;
}

Type declared_type(const Code& code, const Tables& tables, const Declaration& d, const Declarator& declarator)
{
    return Reading(tables).with_declarator(code, base_of(code, tables, d.first, d.specifiers_end).type, declarator, 0);
}

void declared_record(const Code& code, const Declaration& d, const Declarator& declarator, Record& out)
{
    record(code_text(code, d.first, d.specifiers_end), code, declarator.first, declarator.end, out);
}

std::optional<std::vector<MemberInfo>> members_of_tag(const Tables& tables, std::string_view tag)
{
    const Aggregate* a = tables.types.aggregate_of_tag(tag);
    if (a == nullptr || !a->complete)
        return std::nullopt;
    return member_infos(tables, *a);
}

std::optional<std::vector<MemberInfo>> members_of_typedef(const Tables& tables, std::string_view name)
{
    const Declared* d = tables.types.typedef_declared(name);
    if (d == nullptr)
        return std::nullopt;
    const Aggregate* a = aggregate_of(tables, resolved(tables, type_of(tables, *d)));
    if (a == nullptr || !a->complete)
        return std::nullopt;
    return member_infos(tables, *a);
}

std::vector<MemberInfo> members_of(const Tables& tables, const Aggregate& aggregate)
{
    return member_infos(tables, aggregate);
}

void DeclaredTypes::declaration(const Code& code, const Piece& piece, const Declaration& d,
                                const DeclarationReader& reader)
{
    if (d.ending == Ending::Unexpected)
        return;
    const bool continued = piece.lead == Lead::Declarators;
    if (continued && !closed_valid)
        return;
    if (continued)
        closed_valid = false;
    if (d.ending == Ending::KrParameters || (d.ending == Ending::Brace && piece.opens == BraceKind::Body)) {
        if (!continued && d.declarators.size() == 1 && d.declarators.front().name != no_position)
            function_header(code, d, d.declarators.front(), reader);
        return;
    }
    if (continued)
        specifiers = closed.specifiers;
    else
        assign_code(specifiers, code, d.first, d.specifiers_end);
    const bool is_typedef = continued ? piece.typedef_head : d.is_typedef;
    for (const Declarator& dr : d.declarators) {
        if (dr.name == no_position)
            continue;
        record(specifiers, code, dr.first, dr.end, scratch);
        if (continued)
            scratch.aggregate = closed.anonymous;
        const bool prototyped = is_prototyped(code, tables, d.first, d.specifiers_end, dr);
        declare(piece.scope, piece.depth, scratch, code.text(dr.name), prototyped, is_typedef, reader);
    }
    if (d.ending == Ending::Brace && !continued)
        opened(code, piece, d, reader);
}

// What a declaration that ends with "{" goes on with after the "}".
void DeclaredTypes::opened(const Code& code, const Piece& piece, const Declaration& d, const DeclarationReader& reader)
{
    OpenBrace b;
    b.depth = reader.depth();
    b.serial = reader.serial_at(b.depth);
    if (piece.opens == BraceKind::Aggregate) {
        // "struct pt {": the tag is the name after struct or union. One
        // declared in a body is not kept: it would be kept for every
        // function that declares one.
        if (piece.scope == Scope::Block)
            return;
        bool is_union = false;
        std::string_view tag;
        for (std::size_t pos = d.first; pos < code.size(); ++pos) {
            if (code.is(pos, "struct") || code.is(pos, "union")) {
                is_union = code.is(pos, "union");
                if (code.is_identifier(pos + 1) && code.word(pos + 1) == Word::Other)
                    tag = code.text(pos + 1);
            }
        }
        b.aggregate = tables.types.begin_aggregate(is_union, tag);
        if (tag.empty())
            b.anonymous = static_cast<std::uint32_t>(b.aggregate + 1);
        else
            b.specifiers = std::string(is_union ? "union " : "struct ").append(tag);
    } else if (piece.opens == BraceKind::EnumList) {
        b.specifiers = "int";
    } else {
        b.specifiers = code_text(code, d.first, d.specifiers_end);
    }
    open_braces.push_back(std::move(b));
}

void DeclaredTypes::brace_closed(const DeclarationReader& reader)
{
    closed_valid = false;
    while (!open_braces.empty() && !reader.is_open(open_braces.back().depth, open_braces.back().serial)) {
        closed = std::move(open_braces.back());
        open_braces.pop_back();
        closed_valid = true;
        if (closed.aggregate != no_position)
            tables.types.end_aggregate(closed.aggregate);
    }
}

std::size_t DeclaredTypes::innermost_aggregate(std::size_t depth, const DeclarationReader& reader)
{
    while (!open_braces.empty() && !reader.is_open(open_braces.back().depth, open_braces.back().serial))
        open_braces.pop_back();
    if (open_braces.empty() || open_braces.back().depth != depth)
        return no_position;
    return open_braces.back().aggregate;
}

void DeclaredTypes::declare(Scope scope, std::size_t depth, const Record& record, std::string_view name,
                            bool prototyped, bool is_typedef, const DeclarationReader& reader)
{
    if (prototyped)
        tables.types.note_prototyped(name);
    if (is_typedef) {
        tables.types.add_typedef(name, record.declared());
        return;
    }
    switch (scope) {
    case Scope::Members: {
        const std::size_t aggregate = innermost_aggregate(depth, reader);
        if (aggregate != no_position)
            tables.types.add_member(aggregate, name, record.declared());
        break;
    }
    case Scope::Block:
        tables.types.add_local(name, record.declared(), depth, reader.serial_at(depth));
        break;
    case Scope::File:
        tables.types.add_global(name, record.declared(), prototyped);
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
    parameters.clear();
    header_pending = true;
    if (f.own == no_position)
        return;
    // "int TRANS(open)(char *name) {": the second list is the prototype.
    const std::size_t list_index = f.macro_name && f.own + 1 < f.lists.size() ? f.own + 1 : f.own;
    const ParameterList& own = f.lists[list_index];
    const std::vector<Range> items = list_items(code, own);
    const bool kr = is_identifier_list(code, tables.typedef_names, own);
    if (!f.macro_name) {
        assign_code(specifiers, code, d.first, d.specifiers_end);
        // A K&R definition gives no prototype: it is kept with "()".
        record(specifiers, code, f.first, kr ? own.open + 1 : f.end, scratch);
        if (kr)
            append_code(scratch.text, code, own.close, f.end);
        const bool prototyped = !kr && is_prototyped(code, tables, d.first, d.specifiers_end, f);
        if (prototyped)
            tables.types.note_prototyped(code.text(f.name));
        tables.types.add_global(code.text(f.name), scratch.declared(), prototyped);
    }
    for (const Range& item : items) {
        if (kr) {
            // Each name is an int until its declaration says otherwise.
            parameters.emplace_back();
            parameters.back().name = code.text(item.first);
            record("int", code, item.first, item.end, parameters.back().record);
            continue;
        }
        const Declaration pd = read_declaration(code, tables.typedef_names, item.first, item.end, Form::Parameter);
        if (pd.declarators.size() != 1 || pd.declarators.front().name == no_position)
            continue;
        const Declarator& p = pd.declarators.front();
        parameters.emplace_back();
        parameters.back().name = code.text(p.name);
        assign_code(specifiers, code, pd.first, pd.specifiers_end);
        record(specifiers, code, p.first, p.end, parameters.back().record);
        if (is_prototyped(code, tables, pd.first, pd.specifiers_end, p))
            tables.types.note_prototyped(code.text(p.name));
    }
    // A body that opened with the header: "int f(int a) {".
    if (d.ending == Ending::Brace)
        body_opened(reader);
}

void DeclaredTypes::kr_parameters(const Code& code, const Declaration& d)
{
    if (!header_pending || d.ending == Ending::Unexpected)
        return;
    assign_code(specifiers, code, d.first, d.specifiers_end);
    for (const Declarator& dr : d.declarators) {
        if (dr.name == no_position)
            continue;
        for (Parameter& p : parameters) {
            if (p.name == code.text(dr.name)) {
                record(specifiers, code, dr.first, dr.end, p.record);
                if (is_prototyped(code, tables, d.first, d.specifiers_end, dr))
                    tables.types.note_prototyped(p.name);
            }
        }
    }
}

void DeclaredTypes::plain_declaration(std::string_view line, const PlainDeclaration& p,
                                      const ErasedParameters* erased, const DeclarationReader& reader)
{
    const std::string_view specifiers = line.substr(p.specifiers_first, p.specifiers_end - p.specifiers_first);
    // A typedef name among the specifiers that has a prototype gives one to
    // every name declared: "handler on_exit;".
    bool prototyped_base = false;
    for (std::size_t i = 0; i < specifiers.size() && !prototyped_base;) {
        if (!is_name_char(specifiers[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < specifiers.size() && is_name_char(specifiers[j]))
            ++j;
        const std::string_view word = specifiers.substr(i, j - i);
        prototyped_base = tables.types.may_be_prototyped(word) && tables.typedef_names.contains(word);
        i = j;
    }
    const bool kr = reader.in_kr_parameters();
    for (const PlainDeclaration::Item& item : p.declarators) {
        Record& r = scratch;
        r.text.assign(specifiers).append(1, ' ');
        r.split = static_cast<std::uint32_t>(r.text.size());
        r.aggregate = 0;
        const std::string_view declarator = line.substr(item.first, item.end - item.first);
        bool prototyped = prototyped_base;
        if (erased != nullptr && item.empty_list != std::string::npos && erased->column == item.empty_list + 1) {
            const std::size_t at = erased->column - item.first;
            r.text.append(declarator.substr(0, at)).append(erased->text).append(declarator.substr(at));
            prototyped = true;
        } else {
            r.text.append(declarator);
        }
        const std::string_view name = line.substr(item.name_begin, item.name_end - item.name_begin);
        if (kr) {
            for (Parameter& param : parameters) {
                if (header_pending && param.name == name) {
                    param.record = r;
                    if (prototyped)
                        tables.types.note_prototyped(name);
                    break;
                }
            }
            continue;
        }
        if (p.is_typedef)
            tables.typedef_names.add(name);
        declare(reader.scope(), reader.depth(), r, name, prototyped, p.is_typedef, reader);
    }
}

void DeclaredTypes::body_opened(const DeclarationReader& reader)
{
    if (!header_pending)
        return;
    header_pending = false;
    tables.types.end_function();
    const std::size_t depth = reader.depth();
    const std::uint32_t serial = reader.serial_at(depth);
    for (const Parameter& p : parameters)
        tables.types.add_local(p.name, p.record.declared(), depth, serial);
    parameters.clear();
}

void DeclaredTypes::enum_constants(const Code& code, Range range)
{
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
            if (code.is_identifier(item.first)) {
                record("int", code, item.first, item.first + 1, scratch);
                tables.types.add_global(code.text(item.first), scratch.declared(), false);
            }
        }
        pos = close;
    }
}

void DeclaredTypes::enum_element(const Code& code)
{
    if (code.size() > 0 && code.is_identifier(0)) {
        record("int", code, 0, 1, scratch);
        tables.types.add_global(code.text(0), scratch.declared(), false);
    }
}

} // namespace vorn
