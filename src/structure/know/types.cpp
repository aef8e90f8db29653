// Types as declared, what a cast spells of them, and the tables of the
// declarations they are read from. A name declared again replaces what was
// known of it, except that a function keeps every prototype it was given, so
// that prototypes that differ can be told.
#include "structure/know/types.h"

#include <iterator>

namespace vorn {

namespace {

// True when the base is what the last pointer of the type points to:
// "void *" and "void *(*)()", not "void (*)()".
bool base_is_pointed_to(const Type& t)
{
    return !t.steps.empty() && t.steps.back().kind == Step::Kind::Pointer;
}

// The base as the translation has it: void is char where a pointer points
// to it, int elsewhere. Types read from a header that was not translated,
// or from the library's prototypes, then compare equal to those the line
// passes wrote.
Base translated_base(const Type& t)
{
    if (t.base != Base::Void)
        return t.base;
    return base_is_pointed_to(t) ? Base::Char : Base::Int;
}

bool same_base(const Type& a, const Type& b)
{
    if (translated_base(a) != translated_base(b))
        return false;
    switch (a.base) {
    case Base::Struct:
    case Base::Union:
        if (a.aggregate != 0 && b.aggregate != 0)
            return a.aggregate == b.aggregate;
        return a.spelling == b.spelling && !a.spelling.empty();
    case Base::Typedef:
        return a.spelling == b.spelling; // a typedef name whose meaning is not known
    case Base::OtherArithmetic:
        return a.spelling == b.spelling; // "_Bool" is "_Bool"; "long long" is not "long long int"
    case Base::Unknown:
        return false;
    default:
        return true;
    }
}

// The abstract declarator of `steps`: "*" , "(*)[3]", "(*)()".
std::string abstract_declarator(const std::vector<Step>& steps)
{
    std::string text;
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::Pointer:
            text.insert(0, 1, '*');
            break;
        case Step::Kind::Array:
        case Step::Kind::Function:
            if (!text.empty() && text.front() == '*')
                text = "(" + text + ")";
            if (step.kind == Step::Kind::Array)
                text.append("[").append(step.extent).append("]");
            else
                text += "()";
            break;
        }
    }
    return text;
}

// A parameter's type as the callee receives it: an array is a pointer to
// its element, a function a pointer to it.
std::vector<Step> adjusted(std::vector<Step> steps)
{
    if (!steps.empty() && steps.front().kind == Step::Kind::Array) {
        steps.front() = Step{};
    } else if (!steps.empty() && steps.front().kind == Step::Kind::Function) {
        steps.insert(steps.begin(), Step{});
    }
    return steps;
}

} // namespace

Type Type::inner() const
{
    Type t;
    t.base = base;
    t.spelling = spelling;
    t.aggregate = aggregate;
    if (!steps.empty())
        t.steps.assign(steps.begin() + 1, steps.end());
    return t;
}

bool operator==(const Step& a, const Step& b)
{
    if (a.kind != b.kind)
        return false;
    // Array extents are compared as written; function parameters not at all.
    return a.kind != Step::Kind::Array || a.extent == b.extent;
}

bool operator==(const Type& a, const Type& b)
{
    return a.steps == b.steps && same_base(a, b);
}

void TypeTables::add_typedef(std::string_view name, const Declared& declared)
{
    bool fresh = false;
    Declared& d = typedefs.at(name, text, &fresh);
    if (!fresh && same_declaration(d, declared)) {
        d.type.reset(); // a header read again: its text is kept already
        return;
    }
    if (fresh) {
        d = kept(declared, text);
        return;
    }
    redefined_typedefs.at(name, text) = true;
    d = kept_again(declared, d);
}

void TypeTables::add_global(std::string_view name, const Declared& declared, bool prototyped)
{
    bool fresh = false;
    Global& g = globals.at(name, text, &fresh);
    if (fresh || (!g.prototyped && !prototyped)) {
        // A variable declared again, perhaps complete now; most often as before.
        if (!fresh && same_declaration(g.declared, declared))
            g.declared.type.reset();
        else if (!fresh)
            g.declared = kept_again(declared, g.declared);
        else
            g.declared = kept(declared, text);
        g.prototyped = prototyped;
        return;
    }
    if (!prototyped)
        return;
    if (!g.prototyped) {
        g.declared = kept_again(declared, g.declared);
        g.prototyped = true;
        return;
    }
    if (g.declared.text == declared.text)
        return;
    for (const Declared& p : g.other_prototypes) {
        if (p.text == declared.text)
            return;
    }
    g.conflicting = -1;
    g.other_prototypes.push_back(kept(declared, text));
}

void TypeTables::add_builtin(std::string_view name, const Declared& declared)
{
    note_prototyped(name);
    builtins.at(name, text) = kept(declared, text);
}

void TypeTables::add_local(std::string_view name, const Declared& declared, std::size_t depth, std::uint32_t serial)
{
    std::uint32_t& latest = latest_local.at(name, local_text);
    locals.push_back(Local{kept(declared, local_text), depth, serial, latest});
    latest = static_cast<std::uint32_t>(locals.size());
}

void TypeTables::end_function()
{
    locals.clear();
    latest_local.clear();
    local_text.clear();
}

std::size_t TypeTables::begin_aggregate(bool is_union, std::string_view tag)
{
    std::size_t number = aggregates.size();
    if (const std::size_t* known = tag.empty() ? nullptr : tags.find(tag)) {
        number = *known;
    } else {
        aggregates.push_back(std::make_unique<Aggregate>());
        aggregates.back()->is_union = is_union;
        if (!tag.empty()) {
            tags.at(tag, text) = number;
            aggregates.back()->tag = text.keep(tag);
        }
    }
    definitions.push_back(Definition{number, is_union, false, {}});
    return number;
}

TypeTables::Definition* TypeTables::definition_of(std::size_t aggregate)
{
    for (auto d = definitions.rbegin(); d != definitions.rend(); ++d) {
        if (d->aggregate == aggregate)
            return &*d;
    }
    return nullptr;
}

void TypeTables::add_member(std::size_t aggregate, std::string_view name, const Declared& declared)
{
    if (Definition* d = definition_of(aggregate))
        d->members.push_back(Aggregate::Member{staged_text.keep(name), kept(declared, staged_text)});
}

void TypeTables::mark_uncertain(std::size_t aggregate)
{
    if (Definition* d = definition_of(aggregate))
        d->uncertain = true;
}

bool TypeTables::same_members(const Aggregate& a, const Definition& d) const
{
    if (a.uncertain != d.uncertain || a.members.size() != d.members.size())
        return false;
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        if (a.members[i].name != d.members[i].name || !same_declaration(a.members[i].declared, d.members[i].declared))
            return false;
    }
    return true;
}

std::uint64_t TypeTables::content_hash(const Definition& d)
{
    std::uint64_t h = d.is_union ? 1 : 0;
    for (const Aggregate::Member& m : d.members) {
        h = (h ^ name_hash(m.name)) * 0x100000001B3u;
        h = (h ^ name_hash(m.declared.text) ^ m.declared.split ^ (std::uint64_t{m.declared.aggregate} << 32))
            * 0x100000001B3u;
    }
    return h;
}

std::size_t TypeTables::end_aggregate(std::size_t aggregate)
{
    // Lists opened inside it and never closed are dropped with it.
    auto open = definitions.end();
    while (open != definitions.begin() && std::prev(open)->aggregate != aggregate)
        --open;
    if (open == definitions.begin() || aggregate >= aggregates.size())
        return aggregate;
    Definition d = std::move(*std::prev(open));
    definitions.erase(std::prev(open), definitions.end());
    const std::size_t number = settle(aggregate, d);
    if (definitions.empty())
        staged_text.clear();
    return number;
}

std::size_t TypeTables::settle(std::size_t aggregate, const Definition& d)
{
    Aggregate& a = *aggregates[aggregate];
    if (a.complete && a.is_union == d.is_union && same_members(a, d))
        return aggregate; // the same list again, as a header read twice gives it
    const std::uint64_t hash = content_hash(d);
    if (a.tag.empty()) {
        // An anonymous one like one before is that one, which the
        // declarators after it then name.
        const auto [from, to] = anonymous.equal_range(hash);
        for (auto it = from; it != to; ++it) {
            const Aggregate& before = *aggregates[it->second];
            if (before.is_union == d.is_union && same_members(before, d) && aggregate + 1 == aggregates.size()) {
                aggregates.pop_back();
                return it->second;
            }
        }
        anonymous.emplace(hash, aggregate);
    }
    a.redefined = a.redefined || a.complete;
    a.is_union = d.is_union;
    // A tag defined again: the members it had stay kept, for a definition
    // that takes turns with this one.
    const bool again = a.complete;
    if (again) {
        for (const Aggregate::Member& m : a.members) {
            replaced.adopt(m.name);
            replaced.adopt(m.declared.text);
        }
    }
    a.members.clear();
    for (const Aggregate::Member& m : d.members) {
        if (!again) {
            a.members.push_back(Aggregate::Member{text.keep(m.name), kept(m.declared, text)});
            continue;
        }
        Declared declared;
        declared.text = replaced.keep(m.declared.text, text);
        declared.split = m.declared.split;
        declared.aggregate = m.declared.aggregate;
        a.members.push_back(Aggregate::Member{replaced.keep(m.name, text), std::move(declared)});
    }
    a.uncertain = d.uncertain;
    a.complete = true;
    ++a.generation;
    return aggregate;
}

void TypeTables::define_macro(std::string_view name, bool function_like, std::string_view body, bool brace_list)
{
    bool fresh = false;
    Macro& m = macros.at(name, text, &fresh);
    if (!fresh && m.defined && (m.body != body || m.function_like != function_like))
        m.varies = true;
    m.defined = true;
    m.function_like = function_like;
    m.brace_list = brace_list;
    if (fresh)
        m.body = text.keep(body);
    else if (m.body != body) // a header read again defines its macros again, mostly as they were
        m.body = kept_again(body, m.body);
    m.value.reset();
    m.kind = MacroKind::Unread;
    m.meaning.reset();
}

void TypeTables::set_enumerator(std::string_view name, std::optional<std::int64_t> value)
{
    if (value)
        enumerators.at(name, text) = *value;
    else
        enumerators.erase(name);
}

void TypeTables::note_prototyped(std::string_view name)
{
    if (may_be_prototyped(name))
        return;
    prototyped_names.at(name, text) = true;
    prototyped_filter.mark(name);
}

const Declared* TypeTables::global_declared(std::string_view name) const
{
    if (const Global* g = globals.find(name))
        return &g->declared;
    return builtins.find(name);
}

TypeTables::Footprint TypeTables::footprint() const
{
    Footprint f;
    f.text_bytes = text.size();
    f.entries = typedefs.size() + globals.size() + builtins.size() + macros.size() + tags.size()
                + redefined_typedefs.size() + prototyped_names.size() + replaced.size() + aggregates.size()
                + anonymous.size();
    for (const auto& a : aggregates)
        f.entries += a->members.size();
    return f;
}

const Aggregate* TypeTables::aggregate_of_tag(std::string_view tag) const
{
    const std::size_t* number = tags.find(tag);
    return number == nullptr ? nullptr : aggregates[*number].get();
}

const Prototype* prototype_of_callee(const Type& resolved_type)
{
    const std::vector<Step>& steps = resolved_type.steps;
    if (!steps.empty() && steps[0].kind == Step::Kind::Function)
        return steps[0].prototype.get();
    if (steps.size() > 1 && steps[0].kind == Step::Kind::Pointer && steps[1].kind == Step::Kind::Function)
        return steps[1].prototype.get();
    return nullptr;
}

std::string type_name(const Type& type)
{
    if (type.spelling.empty())
        return "";
    const std::string declarator = abstract_declarator(type.steps);
    return declarator.empty() ? type.spelling : type.spelling + " " + declarator;
}

std::optional<std::string> cast_type_name(const Type& declared, const Type& resolved, bool voids_to_int)
{
    if (resolved.steps.empty() && (resolved.base == Base::Struct || resolved.base == Base::Union))
        return std::nullopt; // K&R compilers refuse a cast to a struct
    // A typedef of an array or function type cannot name the adjusted
    // parameter type: that is spelt from what the typedef stands for.
    const bool adjust_typedef = declared.steps.empty() && !resolved.steps.empty()
                                && resolved.steps.front().kind != Step::Kind::Pointer;
    const Type& source = adjust_typedef ? resolved : declared;
    if (source.spelling.empty() || source.base == Base::Unknown || source.base == Base::OtherArithmetic)
        return std::nullopt;
    Type adjusted_type = source;
    adjusted_type.steps = adjusted(source.steps);
    // As the keyword pass writes void: "(char *)", "(int (*)())".
    if (adjusted_type.base == Base::Void)
        adjusted_type.spelling = base_is_pointed_to(adjusted_type) ? "char" : voids_to_int ? "int" : "void";
    return type_name(adjusted_type);
}

} // namespace vorn
