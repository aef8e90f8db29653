// What the declarations of the pieces declare goes into the type tables,
// as text, where the piece stands:
//     typedef unsigned long size;       size: "unsigned long size"
//     struct pt { int x; char *s; } o;  struct pt: x ("int x"), s ("char *s"); o: "struct pt o"
//     static long f(int a) {            f: "static long f(int a)"; a: "int a", in f's body
//     int f(long);                      (as the line passes leave it: "int f();") f: "int f(long)"
// Names declared in a block are known while it is open; the parameters and
// locals of a function are dropped when the next one begins.
#include "structure/know/learning.h"

#include <string_view>

#include "driver/text.h"
#include "structure/know/constant_names.h"
#include "structure/read/chars.h"
#include "structure/read/code_text.h"

namespace vorn {

namespace {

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

// The first code position from `pos` on that is no attribute:
// "__attribute__((packed)) pt" gives that of pt.
std::size_t after_attributes(const Code& code, std::size_t pos)
{
    while (code.is_identifier(pos) && code.word(pos) == Word::Attribute) {
        ++pos;
        if (code.is_punctuator(pos, '(')) {
            const std::size_t close = code.partner(pos);
            if (close == no_position)
                return no_position;
            pos = close + 1;
        }
    }
    return pos;
}

} // namespace

void Learner::declaration(const Code& code, const Piece& piece, const Declaration& d,
                                const DeclarationReader& reader)
{
    if (piece.scope == Scope::Members && piece.end == ';')
        check_member(code, piece, d, reader);
    if (d.ending == Ending::Unexpected)
        return;
    const bool continued = piece.lead == Lead::Declarators;
    if (continued && !closed_valid)
        return;
    if (continued)
        closed_valid = false;
    // A header leaves its parameters waiting for the body that the next "{"
    // opens, so only a piece that a body follows may be one. A "{" within
    // the piece, not the one that ends it, opens nothing: it is an
    // initializer's list that does not close, "int l[] = {{]};". In a body,
    // what reads as a K&R header, "int w(n) long n;", is followed by no
    // parameter declarations: those are read after headers outside bodies.
    if ((d.ending == Ending::Brace && piece.end != '{')
        || (d.ending == Ending::KrParameters && piece.scope == Scope::Block))
        return;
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
        record_text(specifiers, code, dr.first, dr.end, scratch);
        if (continued)
            scratch.aggregate = closed.anonymous;
        const bool prototyped = is_prototyped(code, tables, d.first, d.specifiers_end, dr);
        declare(piece.scope, piece.depth, scratch, code.text(dr.name), prototyped, is_typedef, reader);
    }
    if (d.ending == Ending::Brace && !continued)
        opened(code, piece, d, reader);
}

// What a declaration that ends with "{" goes on with after the "}".
void Learner::opened(const Code& code, const Piece& piece, const Declaration& d, const DeclarationReader& reader)
{
    OpenBrace b;
    b.depth = reader.depth();
    b.serial = reader.serial_at(b.depth);
    b.conditionals = reader.conditionals_seen();
    if (piece.opens == BraceKind::Aggregate) {
        // "struct pt {": the tag is the name after struct or union and
        // its attributes. One declared in a block is kept like any other: a
        // list defined again as before costs nothing.
        bool is_union = false;
        std::string_view tag;
        for (std::size_t pos = d.first; pos < code.size(); ++pos) {
            if (code.is(pos, "struct") || code.is(pos, "union")) {
                is_union = code.is(pos, "union");
                const std::size_t name = after_attributes(code, pos + 1);
                tag = code.is_identifier(name) && code.word(name) == Word::Other ? code.text(name) : std::string_view();
            }
        }
        b.aggregate = tables.types.begin_aggregate(is_union, tag);
        if (tag.empty())
            b.anonymous = static_cast<std::uint32_t>(b.aggregate + 1);
        else
            b.specifiers = std::string(is_union ? "union " : "struct ").append(tag);
    } else if (piece.opens == BraceKind::EnumList) {
        b.specifiers = "int";
        next_enumerator = 0;
    } else {
        b.specifiers = code_text(code, d.first, d.specifiers_end);
    }
    open_braces.push_back(std::move(b));
}

void Learner::brace_closed(const DeclarationReader& reader)
{
    closed_valid = false;
    while (!open_braces.empty() && !reader.is_open(open_braces.back().depth, open_braces.back().serial)) {
        closed = std::move(open_braces.back());
        open_braces.pop_back();
        closed_valid = true;
        if (closed.aggregate == no_position)
            continue;
        // A directive among its members makes them depend on the branch.
        if (reader.conditionals_seen() != closed.conditionals)
            tables.types.mark_uncertain(closed.aggregate);
        closed.aggregate = tables.types.end_aggregate(closed.aggregate);
        if (closed.anonymous != 0)
            closed.anonymous = static_cast<std::uint32_t>(closed.aggregate + 1);
    }
}

// A member declaration that cannot be read, or one without a name that is
// no bit-field ("struct { int a; };", whose members the outer list may
// hold), leaves the list's members unknown by their places.
void Learner::check_member(const Code& code, const Piece& piece, const Declaration& d, const DeclarationReader& reader)
{
    bool unreadable = d.ending != Ending::Semicolon;
    for (const Declarator& dr : d.declarators) {
        if (dr.name == no_position && !names_a_scalar(code, piece, d))
            unreadable = true;
    }
    if (!unreadable)
        return;
    const std::size_t aggregate = innermost_aggregate(piece.depth, reader);
    if (aggregate != no_position)
        tables.types.mark_uncertain(aggregate);
}

bool Learner::names_a_scalar(const Code& code, const Piece& piece, const Declaration& d) const
{
    if (piece.lead == Lead::Declarators)
        return !(closed_valid && closed.aggregate != no_position);
    for (std::size_t pos = d.first; pos < d.specifiers_end; ++pos) {
        if (code.is_identifier(pos) && (code.word(pos) == Word::Type || code.is(pos, "enum")))
            return true;
    }
    return false;
}

std::size_t Learner::innermost_aggregate(std::size_t depth, const DeclarationReader& reader)
{
    while (!open_braces.empty() && !reader.is_open(open_braces.back().depth, open_braces.back().serial))
        open_braces.pop_back();
    if (open_braces.empty() || open_braces.back().depth != depth)
        return no_position;
    return open_braces.back().aggregate;
}

void Learner::declare(Scope scope, std::size_t depth, const Record& record, std::string_view name,
                            bool prototyped, bool is_typedef, const DeclarationReader& reader)
{
    if (prototyped)
        tables.types.note_prototyped(name);
    const Booleans& b = tables.booleans;
    if (b.stdbool || b.declared || b.keyword || record.aggregate != 0)
        note_boolean(scope, depth, record, name, reader);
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

// False when the type `text` declares cannot involve bool, told from its
// words without reading it: a type that does names _Bool or bool, a macro
// that may stand for either, or a typedef name, tag or typeof operand that
// was marked when its own type was found to involve bool. A macro is told
// by the words of its body, and an anonymous struct or union, `aggregate`,
// by those of its members.
bool Learner::may_involve_boolean(std::string_view text, std::uint32_t aggregate, int nesting) const
{
    const Booleans& b = tables.booleans;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!is_ident_char(text[pos])) {
            ++pos;
            continue;
        }
        const std::size_t first = pos;
        while (pos < text.size() && is_ident_char(text[pos]))
            ++pos;
        const std::string_view word = text.substr(first, pos - first);
        if (word == "_Bool" || word == "bool" || b.names.marked(word))
            return true;
        // Only an object-like macro's body may stand for a type.
        const Macro* m = tables.types.macro(word);
        if (m != nullptr && !m->function_like && !m->body.empty()
            && (nesting >= max_boolean_nesting || may_involve_boolean(m->body, 0, nesting + 1)))
            return true;
    }
    if (aggregate == 0)
        return false;
    const Aggregate* a = tables.types.aggregate(aggregate - 1);
    if (a == nullptr || nesting >= max_boolean_nesting)
        return true; // not known: it is read
    for (const Aggregate::Member& m : a->members) {
        if (may_involve_boolean(m.declared.text, m.declared.aggregate, nesting + 1))
            return true;
    }
    return false;
}

// A name whose type involves bool is marked, and so is the tag of the
// struct or union it is a member of: a line that names none of them stores
// into no bool. Only declarations that may name bool are read for it.
void Learner::note_boolean(Scope scope, std::size_t depth, const Record& record, std::string_view name,
                           const DeclarationReader& reader)
{
    Booleans& b = tables.booleans;
    if (!b.stdbool && !b.declared && !b.keyword && record.aggregate == 0)
        return;
    if (!may_involve_boolean(record.text, record.aggregate, 0) || !involves_boolean(tables, type_of(tables, record.declared())))
        return;
    b.declared = true;
    b.names.mark(name);
    if (scope != Scope::Members)
        return;
    const std::size_t aggregate = innermost_aggregate(depth, reader);
    if (const Aggregate* a = aggregate != no_position ? tables.types.aggregate(aggregate) : nullptr; a != nullptr)
        b.names.mark(a->tag);
}

// A definition's header: the function is declared, and its parameters wait
// for its body.
void Learner::function_header(const Code& code, const Declaration& d, const Declarator& f,
                                    const DeclarationReader& reader)
{
    parameters.clear();
    header_pending = true;
    pending_function.name.assign(code.text(f.name));
    pending_function.from_macro = f.macro_name;
    const Booleans& b = tables.booleans;
    pending_function.returns_bool = false;
    if (b.stdbool || b.declared || b.keyword) {
        const Type t = declared_type(code, tables, d, f);
        pending_function.returns_bool = t.is_function() && is_boolean(tables, t.inner());
        // Its returns are stores into bool.
        tables.booleans.declared = tables.booleans.declared || pending_function.returns_bool;
    }
    if (f.own == no_position)
        return;
    // "int TRANS(open)(char *name) {": the list after the macro's arguments.
    const ParameterList& own = f.lists[f.own];
    const std::vector<Range> items = list_items(code, own);
    const bool kr = is_identifier_list(code, tables.typedef_names, own);
    if (!f.macro_name) {
        assign_code(specifiers, code, d.first, d.specifiers_end);
        // A K&R definition gives no prototype: it is kept with "()".
        record_text(specifiers, code, f.first, kr ? own.open + 1 : f.end, scratch);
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
            record_text("int", code, item.first, item.end, parameters.back().record);
            continue;
        }
        const Declaration pd = read_declaration(code, tables.typedef_names, item.first, item.end, Form::Parameter);
        if (pd.declarators.size() != 1 || pd.declarators.front().name == no_position)
            continue;
        const Declarator& p = pd.declarators.front();
        parameters.emplace_back();
        parameters.back().name = code.text(p.name);
        assign_code(specifiers, code, pd.first, pd.specifiers_end);
        record_text(specifiers, code, p.first, p.end, parameters.back().record);
        if (is_prototyped(code, tables, pd.first, pd.specifiers_end, p))
            tables.types.note_prototyped(code.text(p.name));
    }
    // A body that opened with the header: "int f(int a) {".
    if (d.ending == Ending::Brace)
        body_opened(reader);
}

bool Learner::branch_headers(const Code& code, const std::vector<Range>& segments, const DeclarationReader& reader)
{
    auto holds_list = [&](Range r) {
        for (std::size_t pos = r.first; pos < r.end; ++pos) {
            if (code.is_punctuator(pos, '('))
                return true;
        }
        return false;
    };
    if (segments.size() < 2 || holds_list(segments.back()))
        return false;
    std::vector<Declaration> headers;
    for (const Range& segment : segments) {
        if (!holds_list(segment))
            continue;
        Declaration d = read_declaration(code, tables.typedef_names, segment.first, segment.end, Form::Full);
        if (d.ending != Ending::None || d.end != segment.end || d.declarators.size() != 1
            || d.declarators.front().name == no_position || d.declarators.front().own == no_position)
            return false;
        headers.push_back(std::move(d));
    }
    if (headers.empty())
        return false;
    // The first last, so that its parameters are the ones the body sees.
    for (std::size_t i = headers.size(); i-- > 0;)
        function_header(code, headers[i], headers[i].declarators.front(), reader);
    body_opened(reader);
    return true;
}

void Learner::kr_parameters(const Code& code, const Declaration& d)
{
    if (!header_pending || d.ending == Ending::Unexpected)
        return;
    assign_code(specifiers, code, d.first, d.specifiers_end);
    for (const Declarator& dr : d.declarators) {
        if (dr.name == no_position)
            continue;
        for (Parameter& p : parameters) {
            if (p.name == code.text(dr.name)) {
                record_text(specifiers, code, dr.first, dr.end, p.record);
                if (is_prototyped(code, tables, d.first, d.specifiers_end, dr))
                    tables.types.note_prototyped(p.name);
            }
        }
    }
}

void Learner::plain_declaration(std::string_view line, const PlainDeclaration& p,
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

void Learner::stdbool_included()
{
    Booleans& b = tables.booleans;
    if (b.stdbool)
        return;
    b.stdbool = true;
    tables.typedef_names.add("bool");
    Record r;
    r.text = "_Bool bool";
    r.split = 6; // where the declarator "bool" begins
    tables.types.add_typedef("bool", r.declared());
    tables.types.define_macro("true", false, "1");
    tables.types.define_macro("false", false, "0");
}

void Learner::body_opened(const DeclarationReader& reader)
{
    if (!header_pending)
        return;
    header_pending = false;
    tables.types.end_function();
    const std::size_t depth = reader.depth();
    const std::uint32_t serial = reader.serial_at(depth);
    current_function.name.swap(pending_function.name);
    current_function.from_macro = pending_function.from_macro;
    current_function.returns_bool = pending_function.returns_bool;
    in_function = true;
    function_depth = depth;
    function_serial = serial;
    const Booleans& b = tables.booleans;
    const bool booleans = b.stdbool || b.declared || b.keyword;
    for (const Parameter& p : parameters) {
        tables.types.add_local(p.name, p.record.declared(), depth, serial);
        if (booleans)
            note_boolean(Scope::Block, depth, p.record, p.name, reader);
    }
    parameters.clear();
}

void Learner::enum_constants(const Code& code, Range range)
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
        next_enumerator = 0;
        for (const Range& item : list_items(code, ParameterList{open, close}))
            enumerator(code, item);
        pos = close;
    }
}

void Learner::enum_element(const Code& code)
{
    const bool ended = code.size() > 0 && (code.is_punctuator(code.size() - 1, ',') || code.is_punctuator(code.size() - 1, '}'));
    enumerator(code, Range{0, ended ? code.size() - 1 : code.size()});
}

// "NAME" or "NAME = value": an int constant, with the value the list gives it.
void Learner::enumerator(const Code& code, Range item)
{
    if (item.empty() || !code.is_identifier(item.first))
        return;
    const std::string_view name = code.text(item.first);
    record_text("int", code, item.first, item.first + 1, scratch);
    tables.types.add_global(name, scratch.declared(), false);
    std::optional<std::int64_t> value = next_enumerator;
    if (item.end > item.first + 1) {
        const TableConstants constants(tables);
        value = code.is_punctuator(item.first + 1, '=') ? integer_constant(code, item.first + 2, item.end, &constants)
                                                         : std::nullopt;
    }
    tables.types.set_enumerator(name, value);
    next_enumerator = value ? std::optional<std::int64_t>(*value + 1) : std::nullopt;
}

} // namespace vorn
