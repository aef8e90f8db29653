// A declaration is kept as the text of its specifiers and of one
// declarator, with the parameter lists the line passes emptied put back
// ("int f(long a);" arrives as "int f();"). When a name is looked at, its
// text is read again: the base type from the specifiers' type words, tag or
// typedef name (a macro whose body is a type name stands for that type,
// spelt by the macro's name: "#define off64 long", "off64 len"; another
// name it does not know is taken for a typedef name of an unread header,
// "size_t n"), then the declarator's steps; a parameter list makes a
// prototype, except "()" (a parameter "UNUSED(char *p)" has the type of its
// macro's argument). A K&R definition is kept with "()".
#include "structure/know/declared_types.h"

#include <algorithm>
#include <string_view>

#include "structure/read/code_text.h"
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
    bool macro = false;  // a macro's name stood there: a name after it is the declared one
};

Type named_type(Base base, const char* spelling)
{
    Type t;
    t.base = base;
    t.spelling = spelling;
    return t;
}

// Combines the type words of a base, in the order written. The keyword
// pass deletes signed, or makes it int when it stands alone, and so does
// the spelling here: a signed char is a char, as the translation writes it.
Type arithmetic_type(const std::vector<std::string_view>& words)
{
    int longs = 0;
    bool is_unsigned = false;
    bool is_char = false;
    bool is_short = false;
    bool is_float = false;
    bool is_double = false;
    bool is_void = false;
    bool unknown = false;
    Type t;
    for (std::string_view w : words) {
        if (w == "signed" || w == "__signed__")
            continue;
        if (!t.spelling.empty())
            t.spelling += ' ';
        t.spelling += w;
        if (w == "long")
            ++longs;
        else if (w == "unsigned")
            is_unsigned = true;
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
        t.base = Base::OtherArithmetic;
    else if (is_void)
        t.base = Base::Void;
    else if (is_float)
        t.base = Base::Float;
    else if (is_double)
        t.base = longs > 0 ? Base::LongDouble : Base::Double;
    else if (is_char)
        t.base = is_unsigned ? Base::UnsignedChar : Base::Char;
    else if (is_short)
        t.base = is_unsigned ? Base::UnsignedShort : Base::Short;
    else if (longs == 1)
        t.base = is_unsigned ? Base::UnsignedLong : Base::Long;
    else
        t.base = is_unsigned ? Base::Unsigned : Base::Int;
    if (t.spelling.empty())
        t.spelling = "int"; // signed alone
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
    std::string_view known_macro; // a macro whose body is a type name: "#define off64 long"
    std::string_view named_macro; // one whose body is a name not known here: "#define off64 off64_t"
    bool macro = false;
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
            if (tables.typedef_names.contains(text) && known_typedef.empty()) {
                known_typedef = text;
            } else if (const Macro* m = tables.types.macro(text)) {
                macro = true;
                const MacroKind kind = kind_of_macro(tables, *m);
                if (kind == MacroKind::Known && known_macro.empty())
                    known_macro = text;
                else if (kind == MacroKind::Name && named_macro.empty())
                    named_macro = text;
            } else {
                unknown = text;
            }
            ++pos;
            continue;
        default:
            ++pos; // storage classes, qualifiers and the like
            continue;
        }
    }
    BaseRead r;
    r.stated = true;
    r.macro = macro;
    // A macro for a type is spelt by its name, which the K&R preprocessor
    // expands; what it stands for is found when the type is resolved. A
    // name that is no macro outranks one whose body is a name alone.
    const std::string_view named = !known_typedef.empty() ? known_typedef
                                   : !known_macro.empty() ? known_macro
                                   : !unknown.empty()     ? unknown
                                                          : named_macro;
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
    } else if (!named.empty()) {
        r.type.base = Base::Typedef;
        r.type.spelling = std::string(named);
    } else {
        r.type = named_type(Base::Int, "int"); // implicit int
        r.stated = false;
    }
    return r;
}

class Reading {
public:
    explicit Reading(const Tables& tables) : tables(tables) {}

    Type with_declarator(const Code& code, Type base, const Declarator& dr, std::size_t nesting) const;

private:
    std::shared_ptr<const Prototype> prototype_of(const Code& code, const ParameterList& list,
                                                  std::size_t nesting) const;
    Type macro_call_parameter(const Code& code, const DeclaratorStep& call, std::size_t nesting) const;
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
        if (!base.stated && !base.macro && dr.name != no_position && dr.steps.size() == 1
            && dr.steps.front().kind == DeclaratorStep::Kind::Function) {
            // "UNUSED(char *p)": a name and a list with no type before them
            // is a macro's call, whose argument declares the parameter.
            p->parameters.push_back(macro_call_parameter(code, dr.steps.front(), nesting));
            continue;
        }
        if (!base.stated && !base.macro && dr.name != no_position && dr.steps.empty()) {
            // "int f(size_t);": a lone name in a prototype is a type; in
            // "int f(EMPTY len)" it is the parameter's.
            base.type.base = Base::Typedef;
            base.type.spelling = std::string(code.text(dr.name));
        }
        p->parameters.push_back(with_declarator(code, std::move(base.type), dr, nesting + 1));
    }
    return p;
}

Type Reading::macro_call_parameter(const Code& code, const DeclaratorStep& call, std::size_t nesting) const
{
    const Declaration inner = read_declaration(code, tables.typedef_names, call.open + 1, call.close, Form::Parameter);
    if (inner.ending != Ending::None || inner.end != call.close || inner.declarators.size() != 1
        || inner.specifiers_end == inner.first)
        return Type{}; // "UNUSED(p)": of a type this reader cannot tell
    return with_declarator(code, base_of(code, tables, inner.first, inner.specifiers_end).type,
                           inner.declarators.front(), nesting + 1);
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
    if (!base.stated && !base.macro && dr.name != no_position && dr.steps.empty()) {
        base.type.base = Base::Typedef; // a lone name in a prototype is a type
        base.type.spelling = std::string(code.text(dr.name));
    }
    return Reading(tables).with_declarator(code, std::move(base.type), dr, 0);
}

// The code of a macro's body, read into `scratch`; false when it is none a
// type can be read from.
bool read_body(const Macro& macro, Buffer& scratch)
{
    if (macro.function_like || macro.body.empty())
        return false;
    scratch.lines.emplace_back(macro.body);
    return tokenize_code(scratch.lines.front(), 0, 0, scratch.tokens) == LexState::Code && !scratch.tokens.empty();
}

// "#define z_off64_t off64_t": the one name of a body that is no keyword
// and no known typedef name, or empty.
std::string_view lone_name(const Code& code, const Tables& tables)
{
    if (code.size() == 1 && code.is_identifier(0) && code.word(0) == Word::Other
        && !tables.typedef_names.contains(code.text(0)))
        return code.text(0);
    return {};
}

// The type name a body holds whole, "unsigned long" or "struct pos *":
// what read_declaration makes of it, or nothing.
std::optional<Declaration> type_name_of(const Code& code, const Tables& tables)
{
    Declaration d = read_declaration(code, tables.typedef_names, 0, code.size(), Form::TypeName);
    const bool abstract =
        d.declarators.empty() || (d.declarators.size() == 1 && d.declarators.front().name == no_position);
    if (d.end != code.size() || d.ending != Ending::None || !d.known_type || !abstract)
        return std::nullopt;
    return d;
}

// A body that is another macro's name is what that macro is; the chain is
// followed this deep, and a macro met again while it is read is none.
MacroKind kind_at(const Tables& tables, const Macro& macro, int depth)
{
    if (macro.kind != MacroKind::Unread)
        return macro.kind;
    macro.kind = MacroKind::None;
    Buffer scratch;
    if (depth > max_typedef_chain || !read_body(macro, scratch))
        return macro.kind;
    CodeStorage storage;
    const Code code(scratch, scratch.tokens, 0, scratch.tokens.size() - 1, storage);
    MacroKind kind = MacroKind::None;
    if (const std::string_view name = lone_name(code, tables); !name.empty()) {
        const Macro* inner = tables.types.macro(name);
        kind = inner == nullptr ? MacroKind::Name : kind_at(tables, *inner, depth + 1);
    } else if (type_name_of(code, tables)) {
        kind = MacroKind::Known;
    }
    macro.kind = kind;
    return kind;
}

} // namespace

MacroKind kind_of_macro(const Tables& tables, const Macro& macro)
{
    return kind_at(tables, macro, 0);
}

const Type* type_named_by_macro(const Tables& tables, const Macro& macro)
{
    if (macro.meaning == nullptr) {
        std::optional<Type> meaning;
        Buffer scratch;
        // A macro defined otherwise in another branch stands for what is not known.
        if (!macro.varies && kind_of_macro(tables, macro) != MacroKind::None && read_body(macro, scratch)) {
            CodeStorage storage;
            const Code code(scratch, scratch.tokens, 0, scratch.tokens.size() - 1, storage);
            if (const std::string_view name = lone_name(code, tables); !name.empty()) {
                meaning = named_type(Base::Typedef, "");
                meaning->spelling = std::string(name); // followed on by resolved()
            } else if (const std::optional<Declaration> d = type_name_of(code, tables)) {
                meaning = d->declarators.empty() ? declared_type(code, tables, *d, Declarator{})
                                                 : declared_type(code, tables, *d, d->declarators.front());
            }
        }
        macro.meaning = std::make_shared<const std::optional<Type>>(std::move(meaning));
    }
    return *macro.meaning ? &**macro.meaning : nullptr;
}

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
        const Type* found = nullptr;
        if (const Declared* meaning = tables.types.typedef_declared(r.spelling)) {
            found = &type_of(tables, *meaning);
        } else if (const Macro* m = tables.types.macro(r.spelling)) {
            found = type_named_by_macro(tables, *m);
        }
        if (found == nullptr)
            break;
        const Type& t = *found;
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

Type declared_on(const Code& code, const Tables& tables, Type base, const Declarator& declarator)
{
    return Reading(tables).with_declarator(code, std::move(base), declarator, 0);
}

bool is_boolean(const Tables& tables, const Type& type)
{
    if (!type.steps.empty() || (type.base != Base::Typedef && type.base != Base::OtherArithmetic))
        return false; // nearly every type, told without following a typedef
    if (type.base == Base::OtherArithmetic)
        return type.spelling == "_Bool";
    const Type r = resolved(tables, type);
    return r.steps.empty() && r.base == Base::OtherArithmetic && r.spelling == "_Bool";
}

namespace {

// Below the type itself only what an object holds counts: the members of
// a member that is a struct or union, or an array of them, not what a
// pointer member points to, whose stores name its own members. So no
// struct is met twice on a path, and each is read once.
bool involves(const Tables& tables, const Type& type, std::size_t nesting, std::vector<const Aggregate*>& read)
{
    const Type r = resolved(tables, type);
    if (r.base == Base::OtherArithmetic)
        return r.spelling == "_Bool";
    if (nesting > max_nesting || (r.base != Base::Struct && r.base != Base::Union))
        return false;
    if (nesting > 0) {
        for (const Step& step : r.steps) {
            if (step.kind != Step::Kind::Array)
                return false;
        }
    }
    Type base = r;
    base.steps.clear();
    const Aggregate* a = aggregate_of(tables, base);
    if (a == nullptr || std::find(read.begin(), read.end(), a) != read.end())
        return false;
    read.push_back(a);
    for (const Aggregate::Member& m : a->members) {
        if (involves(tables, type_of(tables, m.declared), nesting + 1, read))
            return true;
    }
    return false;
}

} // namespace

bool involves_boolean(const Tables& tables, const Type& type)
{
    std::vector<const Aggregate*> read;
    return involves(tables, type, 0, read);
}

void declared_record(const Code& code, const Declaration& d, const Declarator& declarator, Record& out)
{
    record_text(code_text(code, d.first, d.specifiers_end), code, declarator.first, declarator.end, out);
}

void record_text(std::string_view specifiers, const Code& code, std::size_t first, std::size_t end, Record& out)
{
    out.text.assign(specifiers);
    out.text += ' ';
    out.split = static_cast<std::uint32_t>(out.text.size());
    out.aggregate = 0;
    append_code(out.text, code, first, end);
}

} // namespace vorn
